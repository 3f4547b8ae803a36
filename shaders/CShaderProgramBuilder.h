// Builds the bench's GLSL programs from the text of their files as it is
// now, so the files can be edited while the bench runs: a program is built
// again when a text it was built from changes, a build that fails leaves
// the program in use as it was, and the compiler's messages are kept per
// file, with the file's own name and line numbers.
#ifndef ORBELIX_C_SHADER_PROGRAM_BUILDER_H
#define ORBELIX_C_SHADER_PROGRAM_BUILDER_H

#include <deque>
#include <irrlicht.h>
#include <string>
#include <vector>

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

	SShaderProgram(const irr::c8* vertex, const irr::c8* pixel, irr::s32 programMode,
			irr::video::E_MATERIAL_TYPE base, irr::s32 data, EShaderStandIn standInKind) :
		vertexFile(vertex), pixelFile(pixel), mode(programMode), textureCount(-1), cascades(-1), baseMaterial(base), userData(data),
		standIn(standInKind), type(-1), tried(false)
	{
	}
};

class CShaderProgramBuilder
{
public:
	//! device: not grabbed; its logger brings the compiler's messages, its
	//! file system the files.
	explicit CShaderProgramBuilder(irr::IrrlichtDevice* device);

	//! Starts a round of builds: each file is read afresh, once a round.
	void beginRound();
	//! Builds the program from its files as this round reads them, unless
	//! they are the texts it was last tried with (all: build anyway). A new
	//! build takes the place of the program's type where the engine can
	//! replace it. True if the program's renderer changed.
	bool build(SShaderProgram& program, irr::video::IShaderConstantSetCallBack* callback, bool all);
	//! Builds the program again from the texts it used before its last
	//! rebuild, and notes why on its files; the texts it has now are not
	//! tried again until they change. True if the renderer changed.
	bool revert(SShaderProgram& program, irr::video::IShaderConstantSetCallBack* callback, const std::string& why);
	//! Ends the round: every file a build tried in it now holds this
	//! round's messages only (none if it built); what changed is written to
	//! standard error once.
	void endRound();

	//! Every file read so far, where it was when first read.
	std::vector<std::string> getFiles() const;
	//! The messages of all files that failed, a line each; empty if none.
	std::string getMessages() const;
	//! Counts every renderer a build put in place; for tests and the benchmark.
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
		std::string text;
		bool readable;
		bool readThisRound;
		bool triedThisRound;
		std::vector<std::string> messages;
		std::vector<std::string> roundMessages;
	};

	CShaderProgramBuilder(const CShaderProgramBuilder&);
	CShaderProgramBuilder& operator=(const CShaderProgramBuilder&);

	SShaderFile& findFile(const irr::c8* path);
	void readFile(SShaderFile& file);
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

	irr::IrrlichtDevice* m_pDevice; // not grabbed
	//! A deque: a file stays where it is while others are added.
	std::deque<SShaderFile> m_aFiles;
	irr::u32 m_iBuildCount;
	CTunableConstants m_cTunables;
};

} // end namespace shaders
} // end namespace orbelix

#endif
