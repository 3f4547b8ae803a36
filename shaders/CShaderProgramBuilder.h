// Builds the bench's GLSL programs from their files, so the files can be
// edited while the bench runs. Each file has a good text, the one every
// program is built from: a changed text becomes it only once every build
// described from the file (every mode, overlay and cascade variant, built
// yet or not) compiles and links with it, so a file that fails anywhere
// leaves the whole picture as it was. Each new program is tried on a few
// pixels before it draws a frame; one that would make a frame far too
// slow gives its file's good text back to the one before. The compiler's
// messages are kept per file, with the file's own name and line numbers.
#ifndef ORBELIX_C_SHADER_PROGRAM_BUILDER_H
#define ORBELIX_C_SHADER_PROGRAM_BUILDER_H

#include <deque>
#include <irrlicht.h>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CShaderCheckProcess.h"
#include "CShaderTrial.h"
#include "CTunableConstants.h"

namespace orbelix
{
namespace shaders
{

//! What a program is drawn with while its files have never built.
enum EShaderStandIn
{
	//! Nothing: the program's type stays -1.
	ESSI_NONE,
	//! The material's first texture, unlit.
	ESSI_TEXTURED,
	//! The clear value of a depth map: the material casts nothing.
	ESSI_CLEAR_DEPTH,
	//! The clear value of a transparent-colour map: it lets all light through.
	ESSI_CLEAR_COLOR
};

//! The program mode of the first overlay program; the second is one more.
const irr::s32 OverlayProgramMode = 4;

//! One GLSL program of a vertex and a fragment file, and the texts it came from.
struct SShaderProgram
{
	const irr::c8* vertexFile;
	const irr::c8* pixelFile;
	//! Compiled in as SHADOW_MODE; -1 for none. Above the highest shadow
	//! mode (3): an overlay program, SHADOW_MODE 3 and ORBELIX_OVERLAY
	//! mode - 3 (see OverlayProgramMode).
	irr::s32 mode;
	//! Compiled in as TEXTURE_COUNT, with the mode only; -1 for none.
	irr::s32 textureCount;
	//! Compiled in as CASCADES (an EShadowCascades), with the mode only; -1 for none.
	irr::s32 cascades;
	irr::video::E_MATERIAL_TYPE baseMaterial;
	irr::s32 userData;
	EShaderStandIn standIn;
	//! Engine material type, -1 while there is none.
	irr::s32 type;
	//! The texts of the program in use; empty while a stand-in (or nothing) is used.
	std::string usedVertex, usedPixel;
	//! The texts in use before the last rebuild: what a revert goes back to.
	std::string previousVertex, previousPixel;
	//! The texts last tried, built or not: the same texts are not tried again.
	std::string triedVertex, triedPixel;
	bool tried;
	//! Its trial found it far too slow and no text of before was left: it
	//! is not to be drawn.
	bool refused;

	SShaderProgram(const irr::c8* vertex, const irr::c8* pixel, irr::s32 programMode,
			irr::video::E_MATERIAL_TYPE base, irr::s32 data, EShaderStandIn standInKind) :
		vertexFile(vertex), pixelFile(pixel), mode(programMode), textureCount(-1), cascades(-1), baseMaterial(base), userData(data),
		standIn(standInKind), type(-1), tried(false), refused(false)
	{
	}
};

class CShaderProgramBuilder
{
public:
	//! device: not grabbed; its logger brings the compiler's messages, its
	//! file system the files.
	explicit CShaderProgramBuilder(irr::IrrlichtDevice* device);

	//! A build that may be made of the program's files later, when it is
	//! first drawn: every change of them is checked against it as well.
	void describe(const SShaderProgram& program);

	//! Reads every file afresh and starts checking the files whose text
	//! changed (a file back at its good text shows that text's messages
	//! again). False if there is nothing to check.
	bool startCheck();
	bool isChecking() const { return !m_aCheckQueue.empty(); }
	//! Checks the described builds of the changed files, for about
	//! seconds of wall time at least one build; true when the check is
	//! over. Then a changed file whose every build compiled and linked has
	//! its new text as its good text, and the others hold the messages of
	//! their first failing build; the rebuilds of a round follow.
	bool continueCheck(irr::f64 seconds);
	//! The last check gave any file a new good text.
	bool hasNewTexts() const { return m_bNewTexts; }

	//! Starts a round of builds.
	void beginRound();
	//! Builds the program from its files' good texts, unless they are the
	//! texts it was last tried with (all: build anyway). A new build takes
	//! the place of the program's type where the engine can replace it.
	//! True if the program's renderer changed.
	bool build(SShaderProgram& program, irr::video::IShaderConstantSetCallBack* callback, bool all);
	//! Tries each program built in this round on a few pixels, once its
	//! owner has it in its tables (the program's own uniforms are set). One
	//! that would make a frame far too slow gives its files' good texts
	//! back to those before: true then, and the owners build again what was
	//! built from them. Without a text before, it draws its stand-in or,
	//! without one, is refused (not to be drawn).
	bool tryRound();
	//! Builds the program again from the texts it used before its last
	//! rebuild, and notes why on its files, whose good texts go back too;
	//! the texts it has now are not tried again until they change. True if
	//! the renderer changed.
	bool revert(SShaderProgram& program, irr::video::IShaderConstantSetCallBack* callback, const std::string& why);
	//! Ends the round: every file a build tried in it now holds this
	//! round's messages only (none if it built); what changed is written to
	//! standard error once.
	void endRound();

	//! Every file read so far, where it was when first read.
	std::vector<std::string> getFiles() const;
	//! The messages of all files that failed, a line each; empty if none.
	std::string getMessages() const;
	//! Counts every renderer a build put in place; for tests and the
	//! benchmark. It only grows: whoever keeps a result drawn with the
	//! programs can tell by it whether any was built since.
	irr::u32 getBuildCount() const { return m_iBuildCount; }
	//! The marked constants of every file read, compiled as uniforms.
	CTunableConstants& getTunables() { return m_cTunables; }

private:
	struct SShaderFile
	{
		//! As the program names it, relative to the working folder.
		std::string path;
		//! Where it was when first read: the working folder may change later.
		std::string absolutePath;
		//! As read last; readable false where it could not be, with why.
		std::string text;
		bool readable;
		std::string unreadable;
		//! What every program is built from, and the one before it.
		std::string goodText, previousGood;
		bool hasGood;
		//! The messages its good text built with.
		std::vector<std::string> goodMessages;
		//! The last changed text a check judged, and what it said.
		std::string checkedText;
		bool checked;
		std::vector<std::string> checkedMessages;
		//! In the check under way: its new text is judged; a build failed with it.
		bool candidate;
		bool rejected;
		bool triedThisRound;
		//! Shown.
		std::vector<std::string> messages;
		//! The messages of this round or check, each once.
		std::vector<std::string> roundMessages;
		std::unordered_set<std::string> roundMessageSet;
	};

	CShaderProgramBuilder(const CShaderProgramBuilder&);
	CShaderProgramBuilder& operator=(const CShaderProgramBuilder&);

	SShaderFile& findFile(const irr::c8* path);
	void readFile(SShaderFile& file);
	//! Whether a described build still has a new text to judge.
	bool needsCheck(const SShaderProgram& program);
	//! The texts of a described build with the files' new texts, as the compiler gets them.
	void prepareCheck(const SShaderProgram& program, std::string& vertexSource, std::string& pixelSource);
	//! Notes what a check of a described build found on its files.
	void judgeCheck(const SShaderProgram& program, orbelix::engine::EGlslCheck result, const std::vector<std::string>& lines);
	void finishCheck();
	//! The shown messages become these; a change goes to standard error.
	void showMessages(SShaderFile& file, const std::vector<std::string>& messages);
	//! The program's files give their good texts back to those before, as
	//! far as they have them; true if any did.
	bool revertGoodTexts(const SShaderProgram& program, const std::string& why);
	//! The engine's type for the texts, -1 if they do not build; the
	//! messages go to the two files.
	irr::s32 compile(const SShaderProgram& program, const std::string& vertex, const std::string& pixel,
			irr::video::IShaderConstantSetCallBack* callback, SShaderFile& vertexFile, SShaderFile& pixelFile);
	irr::s32 compileStandIn(const SShaderProgram& program, irr::video::IShaderConstantSetCallBack* callback);
	//! unnumberedSource: the stage of a message numbered with neither stage's
	//! number; versions: the #version of the vertex and the fragment text.
	void noteLogLine(const std::string& line, irr::s32 unnumberedSource, const irr::s32* versions,
			SShaderFile& vertexFile, SShaderFile& pixelFile);
	//! Puts newType in the place of the program's type; true if the renderer changed.
	bool takeType(SShaderProgram& program, irr::s32 newType);
	static void addMessage(SShaderFile& file, const std::string& line);
	//! What a build of the good text does not take back: the file cannot
	//! be read, or its new text failed a check.
	static std::vector<std::string> standingMessages(const SShaderFile& file);
	//! The defines a build inserts, for the messages of a variant.
	static std::string describeDefines(const SShaderProgram& program);

	irr::IrrlichtDevice* m_pDevice; // not grabbed
	//! A deque: a file stays where it is while others are added.
	std::deque<SShaderFile> m_aFiles;
	//! Every build described or made, each once (by files and defines).
	std::vector<SShaderProgram> m_aDescribed;
	std::unordered_set<std::string> m_aDescribedKeys;
	//! Indices into m_aDescribed still to check, in order, and the next.
	std::vector<size_t> m_aCheckQueue;
	size_t m_iCheckNext;
	bool m_bNewTexts;
	//! The programs built in this round, with their callbacks, for tryRound.
	std::vector<std::pair<SShaderProgram*, irr::video::IShaderConstantSetCallBack*> > m_aRoundBuilt;
	CShaderTrial m_cTrial;
	CShaderCheckProcess m_cChecker;
	irr::u32 m_iBuildCount;
	CTunableConstants m_cTunables;
};

} // end namespace shaders
} // end namespace orbelix

#endif
