#include "CShaderProgramBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "CShaderBuildLog.h"
#include "GlslProgramCheck.h"
#include "OrbelixEngine.h"

using namespace irr;

namespace orbelix
{
namespace shaders
{

namespace
{
//! Source-string numbers of the two stages: the compiler prints them in
//! front of a line number, which tells whose file a message is about.
const s32 VertexSourceNumber = 1;
const s32 PixelSourceNumber = 2;

const c8* const ShadowModeDefine = "#define SHADOW_MODE ";
//! The overlay programs compile in the overlay they show, over every mode.
const c8* const OverlayDefine = "#define ORBELIX_OVERLAY ";
const s32 HighestShadowMode = OverlayProgramMode - 1;
const c8* const TextureCountDefine = "#define TEXTURE_COUNT ";
const c8* const CascadesDefine = "#define CASCADES ";
const c8 ByteOrderMark[] = "\xEF\xBB\xBF";
//! Larger shader files are refused unread.
const unsigned long MaxShaderFileBytes = 4ul << 20;

//! The engine's own headings of a failed build; the messages follow them.
const c8* const EngineHeadings[] = {
	"GLSL shader failed to compile",
	"GLSL shader program failed to link",
};

// The stand-ins use only what the fixed pipeline gives every program: the
// engine loads the camera's matrices into it for each draw.
const c8* const StandInVertex =
	"#version 120\n"
	"varying vec2 vTexCoord;\n"
	"void main()\n"
	"{\n"
	"	gl_Position = ftransform();\n"
	"	vTexCoord = gl_MultiTexCoord0.xy;\n"
	"}\n";
const c8* const StandInTextured =
	"#version 120\n"
	"uniform sampler2D tTexture1;\n"
	"varying vec2 vTexCoord;\n"
	"void main()\n"
	"{\n"
	"	gl_FragColor = texture2D(tTexture1, vTexCoord);\n"
	"}\n";
const c8* const StandInClearDepth =
	"#version 120\n"
	"void main()\n"
	"{\n"
	"	gl_FragColor = vec4(1.0);\n"
	"}\n";
const c8* const StandInClearColor =
	"#version 120\n"
	"void main()\n"
	"{\n"
	"	gl_FragColor = vec4(1.0, 1.0, 1.0, 0.0);\n"
	"}\n";

const c8 VersionDirective[] = "#version";
//! From this version on, "#line N" numbers the line after it N; before, N + 1.
const s32 LineNumbersNextLine = 330;
//! The version a text without #version is compiled as.
const s32 DefaultVersion = 110;

//! The #version of a text, DefaultVersion without one.
s32 versionOf(const std::string& text)
{
	const size_t start = text.compare(0, sizeof(ByteOrderMark) - 1, ByteOrderMark) == 0 ? sizeof(ByteOrderMark) - 1 : 0;
	if (text.compare(start, sizeof(VersionDirective) - 1, VersionDirective) != 0)
		return DefaultVersion;
	return std::atoi(text.c_str() + start + sizeof(VersionDirective) - 1);
}

//! Mesa's preprocessor numbers the line after "#line N" N in every version,
//! its compiler N + 1 before LineNumbersNextLine: a preprocessor message of
//! such a text is one line early.
std::string withPreprocessorLine(const std::string& rest, s32 version)
{
	if (version >= LineNumbersNextLine || rest.find("preprocessor error") == std::string::npos)
		return rest;
	size_t digits = 0;
	while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
		++digits;
	if (digits == 0)
		return rest;
	return std::to_string(std::atoi(rest.c_str()) + 1) + rest.substr(digits);
}

std::string lineDirective(s32 nextLine, s32 version, s32 sourceNumber)
{
	const s32 number = version >= LineNumbersNextLine ? nextLine : nextLine - 1;
	return "#line " + std::to_string(number) + " " + std::to_string(sourceNumber) + "\n";
}

// The text as the compiler gets it: its marked constants as uniforms,
// without a byte-order mark, with the mode's, the texture count's and the
// cascades' defines, and with a #line
// directive after them (after the #version line, which has to stay first)
// that numbers the lines as in the file.
std::string prepareSource(const std::string& fileText, const SShaderProgram& program, s32 sourceNumber)
{
	std::string text = CTunableConstants::declareUniforms(fileText);
	if (text.compare(0, sizeof(ByteOrderMark) - 1, ByteOrderMark) == 0)
		text.erase(0, sizeof(ByteOrderMark) - 1);

	const s32 mode = program.mode;
	std::string inserted;
	if (mode >= OverlayProgramMode)
		inserted = ShadowModeDefine + std::to_string(HighestShadowMode) + "\n" + OverlayDefine
				+ std::to_string(mode - HighestShadowMode) + "\n";
	else if (mode >= 0)
		inserted = ShadowModeDefine + std::to_string(mode) + "\n";
	if (mode >= 0 && program.textureCount >= 0)
		inserted += TextureCountDefine + std::to_string(program.textureCount) + "\n";
	if (mode >= 0 && program.cascades >= 0)
		inserted += CascadesDefine + std::to_string(program.cascades) + "\n";
	const size_t firstLineEnd = text.find('\n');
	if (text.compare(0, sizeof(VersionDirective) - 1, VersionDirective) == 0 && firstLineEnd != std::string::npos)
		return text.insert(firstLineEnd + 1, inserted + lineDirective(2, versionOf(text), sourceNumber));
	return inserted + lineDirective(1, DefaultVersion, sourceNumber) + text;
}

//! Reads "N:LINE(COL): text" (Mesa) or "N(LINE) : text" (other drivers):
//! the source number and the rest after it, from the line on.
bool splitSourceNumber(const std::string& line, s32& source, std::string& rest)
{
	size_t digits = 0;
	while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
		++digits;
	if (digits == 0 || digits >= line.size() || (line[digits] != ':' && line[digits] != '('))
		return false;
	source = std::atoi(line.substr(0, digits).c_str());
	rest = line[digits] == ':' ? line.substr(digits + 1) : line.substr(digits);
	return !rest.empty() && ((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '(');
}
} // end anonymous namespace

CShaderProgramBuilder::CShaderProgramBuilder(IrrlichtDevice* device) :
	m_pDevice(device),
	m_iCheckNext(0),
	m_bNewTexts(false),
	m_cTrial(device->getVideoDriver()),
	m_iBuildCount(0)
{
}

void CShaderProgramBuilder::describe(const SShaderProgram& program)
{
	if (!program.vertexFile || !program.pixelFile)
		return;
	const std::string key = std::string(program.vertexFile) + "\n" + program.pixelFile + "\n"
			+ std::to_string(program.mode) + " " + std::to_string(program.textureCount) + " "
			+ std::to_string(program.cascades);
	if (!m_aDescribedKeys.insert(key).second)
		return;
	// Only what makes the text: the files and the defines.
	SShaderProgram described(program.vertexFile, program.pixelFile, program.mode, program.baseMaterial,
			program.userData, ESSI_NONE);
	described.textureCount = program.textureCount;
	described.cascades = program.cascades;
	m_aDescribed.push_back(described);
	findFile(program.vertexFile);
	findFile(program.pixelFile);
}

bool CShaderProgramBuilder::startCheck()
{
	// An answer still to come is about texts that may have changed since.
	if (m_cChecker.isBusy())
		m_cChecker.stop();
	m_aCheckQueue.clear();
	m_iCheckNext = 0;
	m_bNewTexts = false;
	bool anyCandidate = false;
	for (SShaderFile& file : m_aFiles)
	{
		readFile(file);
		file.candidate = false;
		file.rejected = false;
		file.roundMessages.clear();
		file.roundMessageSet.clear();
		if (!file.readable)
			showMessages(file, std::vector<std::string>(1, file.path + ": " + file.unreadable));
		else if (file.hasGood && file.text == file.goodText)
			showMessages(file, file.goodMessages);
		else if (file.checked && file.text == file.checkedText)
			showMessages(file, file.checkedMessages);
		else
		{
			file.candidate = true;
			file.checked = true;
			file.checkedText = file.text;
			anyCandidate = true;
		}
	}
	if (!anyCandidate)
		return false;
	for (size_t i = 0; i < m_aDescribed.size(); ++i)
	{
		if (findFile(m_aDescribed[i].vertexFile).candidate || findFile(m_aDescribed[i].pixelFile).candidate)
			m_aCheckQueue.push_back(i);
	}
	if (m_aCheckQueue.empty())
		finishCheck();
	return isChecking();
}

// In the checker process where there is one, in this context otherwise;
// a check the checker is still at when the time is up goes on next frame.
bool CShaderProgramBuilder::continueCheck(f64 seconds)
{
	const auto start = std::chrono::steady_clock::now();
	const auto timeLeft = [&]() {
		return seconds - std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
	};
	for (;;)
	{
		if (!m_cChecker.isBusy())
		{
			while (m_iCheckNext < m_aCheckQueue.size() && !needsCheck(m_aDescribed[m_aCheckQueue[m_iCheckNext]]))
				++m_iCheckNext;
			if (m_iCheckNext >= m_aCheckQueue.size())
				break;
			const SShaderProgram& program = m_aDescribed[m_aCheckQueue[m_iCheckNext]];
			std::string vertex, pixel;
			prepareCheck(program, vertex, pixel);
			if (!m_cChecker.send(vertex, pixel))
			{
				std::vector<std::string> lines;
				judgeCheck(program, orbelix::engine::checkGlslProgram(vertex.c_str(), pixel.c_str(), lines), lines);
				++m_iCheckNext;
				if (timeLeft() <= 0.0)
					return false;
				continue;
			}
		}
		orbelix::engine::EGlslCheck result = orbelix::engine::EGC_NO_GLSL;
		std::vector<std::string> lines;
		bool lost = false;
		if (!m_cChecker.receive(std::max(timeLeft(), 0.0), result, lines, lost))
			return false;
		const SShaderProgram& program = m_aDescribed[m_aCheckQueue[m_iCheckNext]];
		if (lost)
		{
			std::string vertex, pixel;
			prepareCheck(program, vertex, pixel);
			lines.clear();
			result = orbelix::engine::checkGlslProgram(vertex.c_str(), pixel.c_str(), lines);
		}
		judgeCheck(program, result, lines);
		++m_iCheckNext;
		if (timeLeft() <= 0.0 && m_iCheckNext < m_aCheckQueue.size())
			return false;
	}
	finishCheck();
	return true;
}

bool CShaderProgramBuilder::needsCheck(const SShaderProgram& program)
{
	// A file that failed once is judged: its other builds need no check.
	const SShaderFile& vertexFile = findFile(program.vertexFile);
	const SShaderFile& pixelFile = findFile(program.pixelFile);
	return (vertexFile.candidate && !vertexFile.rejected) || (pixelFile.candidate && !pixelFile.rejected);
}

void CShaderProgramBuilder::prepareCheck(const SShaderProgram& program, std::string& vertexSource, std::string& pixelSource)
{
	const SShaderFile& vertexFile = findFile(program.vertexFile);
	const SShaderFile& pixelFile = findFile(program.pixelFile);
	vertexSource = prepareSource(vertexFile.candidate ? vertexFile.text : vertexFile.goodText, program, VertexSourceNumber);
	pixelSource = prepareSource(pixelFile.candidate ? pixelFile.text : pixelFile.goodText, program, PixelSourceNumber);
}

void CShaderProgramBuilder::judgeCheck(const SShaderProgram& program, orbelix::engine::EGlslCheck result,
		const std::vector<std::string>& lines)
{
	SShaderFile& vertexFile = findFile(program.vertexFile);
	SShaderFile& pixelFile = findFile(program.pixelFile);
	const bool vertexNew = vertexFile.candidate && !vertexFile.rejected;
	const bool pixelNew = pixelFile.candidate && !pixelFile.rejected;
	const std::string& vertex = vertexFile.candidate ? vertexFile.text : vertexFile.goodText;
	const std::string& pixel = pixelFile.candidate ? pixelFile.text : pixelFile.goodText;
	// Without GLSL nothing can be told: the builds say so themselves.
	if (result == orbelix::engine::EGC_BUILT || result == orbelix::engine::EGC_NO_GLSL)
		return;

	const size_t vertexBefore = vertexFile.roundMessages.size();
	const size_t pixelBefore = pixelFile.roundMessages.size();
	const s32 unnumberedSource = result == orbelix::engine::EGC_VERTEX_FAILED ? VertexSourceNumber : PixelSourceNumber;
	const s32 versions[2] = { versionOf(vertex), versionOf(pixel) };
	for (const std::string& line : lines)
		noteLogLine(line, unnumberedSource, versions, vertexFile, pixelFile);
	const bool vertexBlamed = vertexNew && vertexFile.roundMessages.size() > vertexBefore;
	const bool pixelBlamed = pixelNew && pixelFile.roundMessages.size() > pixelBefore;
	// A message about a file that did not change still is the new text's fault.
	const bool rejectVertex = vertexBlamed || (vertexNew && !pixelBlamed);
	const bool rejectPixel = pixelBlamed || (pixelNew && !vertexBlamed);
	vertexFile.rejected = vertexFile.rejected || rejectVertex;
	pixelFile.rejected = pixelFile.rejected || rejectPixel;
	if (rejectVertex && !vertexBlamed)
		addMessage(vertexFile, vertexFile.path + ": does not build with " + pixelFile.path);
	if (rejectPixel && !pixelBlamed)
		addMessage(pixelFile, pixelFile.path + ": does not build with " + vertexFile.path);

	// A variant's messages say which build it was: its defines decide which lines are compiled.
	const std::string defines = describeDefines(program);
	if (defines.empty())
		return;
	SShaderFile* files[2] = { &vertexFile, &pixelFile };
	const size_t before[2] = { vertexBefore, pixelBefore };
	for (int i = 0; i < 2; ++i)
	{
		SShaderFile& file = *files[i];
		if (file.roundMessages.size() > before[i] && (i == 0 || &pixelFile != &vertexFile))
		{
			const std::string note = file.path + ": in the build with " + defines;
			if (file.roundMessageSet.insert(note).second)
				file.roundMessages.insert(file.roundMessages.begin() + before[i], note);
		}
	}
}

void CShaderProgramBuilder::finishCheck()
{
	m_aCheckQueue.clear();
	m_iCheckNext = 0;
	for (SShaderFile& file : m_aFiles)
	{
		if (!file.candidate)
			continue;
		file.candidate = false;
		if (file.rejected)
		{
			file.checkedMessages = file.roundMessages;
			showMessages(file, file.checkedMessages);
			continue;
		}
		file.previousGood = file.hasGood ? file.goodText : file.text;
		file.goodText = file.text;
		file.hasGood = true;
		file.goodMessages.clear();
		file.checkedMessages.clear();
		showMessages(file, file.goodMessages);
		m_bNewTexts = true;
	}
}

void CShaderProgramBuilder::showMessages(SShaderFile& file, const std::vector<std::string>& messages)
{
	if (messages == file.messages)
		return;
	file.messages = messages;
	if (file.messages.empty())
		std::fprintf(stderr, "%s: built\n", file.path.c_str());
	for (const std::string& line : file.messages)
		std::fprintf(stderr, "%s\n", line.c_str());
}

std::string CShaderProgramBuilder::describeDefines(const SShaderProgram& program)
{
	if (program.mode < 0)
		return "";
	std::string defines;
	if (program.mode >= OverlayProgramMode)
		defines = "SHADOW_MODE " + std::to_string(HighestShadowMode) + ", ORBELIX_OVERLAY "
				+ std::to_string(program.mode - HighestShadowMode);
	else
		defines = "SHADOW_MODE " + std::to_string(program.mode);
	if (program.textureCount >= 0)
		defines += ", TEXTURE_COUNT " + std::to_string(program.textureCount);
	if (program.cascades >= 0)
		defines += ", CASCADES " + std::to_string(program.cascades);
	return defines;
}

void CShaderProgramBuilder::beginRound()
{
	m_aRoundBuilt.clear();
	for (SShaderFile& file : m_aFiles)
	{
		file.triedThisRound = false;
		file.roundMessages.clear();
		file.roundMessageSet.clear();
	}
}

// A file is read when first named and at each check after that, never by a
// build: builds use the good text.
CShaderProgramBuilder::SShaderFile& CShaderProgramBuilder::findFile(const c8* path)
{
	for (SShaderFile& file : m_aFiles)
	{
		if (file.path == path)
			return file;
	}
	m_aFiles.push_back(SShaderFile());
	SShaderFile& file = m_aFiles.back();
	file.path = path;
	file.absolutePath = m_pDevice->getFileSystem()->getAbsolutePath(path).c_str();
	file.readable = false;
	file.hasGood = false;
	file.checked = false;
	file.candidate = false;
	file.rejected = false;
	file.triedThisRound = false;
	readFile(file);
	if (file.readable)
	{
		file.goodText = file.text;
		file.previousGood = file.text;
		file.hasGood = true;
	}
	return file;
}

void CShaderProgramBuilder::readFile(SShaderFile& file)
{
	file.text.clear();
	file.unreadable = "cannot be read";
	io::IReadFile* read = m_pDevice->getFileSystem()->createAndOpenFile(file.absolutePath.c_str());
	file.readable = read != 0;
	if (!read)
		return;
	// Refused unread: a shader file this large is a mistake, and the
	// compiler would take many times its size.
	const long size = read->getSize();
	if (size < 0 || static_cast<unsigned long>(size) > MaxShaderFileBytes)
	{
		file.unreadable = std::to_string(size) + " bytes, more than the " + std::to_string(MaxShaderFileBytes >> 20)
				+ " MiB a shader file may have; not read";
		file.readable = false;
		read->drop();
		return;
	}
	file.text.resize(static_cast<size_t>(size));
	if (!file.text.empty() && read->read(&file.text[0], file.text.size()) != static_cast<s32>(file.text.size()))
		file.readable = false;
	read->drop();
	if (!file.readable)
		file.text.clear();
	m_cTunables.takeFile(file.path, file.text);
}

bool CShaderProgramBuilder::build(SShaderProgram& program, video::IShaderConstantSetCallBack* callback, bool all)
{
	describe(program);
	SShaderFile& vertexFile = findFile(program.vertexFile);
	SShaderFile& pixelFile = findFile(program.pixelFile);
	if (!all && program.tried && vertexFile.goodText == program.triedVertex && pixelFile.goodText == program.triedPixel
			&& vertexFile.hasGood && pixelFile.hasGood)
		return false;

	vertexFile.triedThisRound = true;
	pixelFile.triedThisRound = true;
	for (SShaderFile* file : { &vertexFile, &pixelFile })
		for (const std::string& error : m_cTunables.getErrors(file->path))
			addMessage(*file, error);
	program.tried = true;
	program.refused = false;
	program.triedVertex = vertexFile.goodText;
	program.triedPixel = pixelFile.goodText;

	s32 built = -1;
	if (!vertexFile.hasGood || !pixelFile.hasGood)
	{
		SShaderFile& missing = vertexFile.hasGood ? pixelFile : vertexFile;
		addMessage(missing, missing.path + ": " + missing.unreadable);
	}
	else
		built = compile(program, vertexFile.goodText, pixelFile.goodText, callback, vertexFile, pixelFile);

	if (built == -1)
	{
		// The program in use stays; a program that never built gets its stand-in.
		if (program.type != -1 || program.standIn == ESSI_NONE)
			return false;
		return takeType(program, compileStandIn(program, callback));
	}
	program.previousVertex = program.usedVertex;
	program.previousPixel = program.usedPixel;
	program.usedVertex = vertexFile.goodText;
	program.usedPixel = pixelFile.goodText;
	m_aRoundBuilt.push_back(std::make_pair(&program, callback));
	return takeType(program, built);
}

bool CShaderProgramBuilder::tryRound()
{
	bool reverted = false;
	for (const std::pair<SShaderProgram*, video::IShaderConstantSetCallBack*>& built : m_aRoundBuilt)
	{
		SShaderProgram& program = *built.first;
		// One of its files went back already: its owner builds it again anyway.
		if (findFile(program.vertexFile).goodText != program.triedVertex
				|| findFile(program.pixelFile).goodText != program.triedPixel)
		{
			reverted = true;
			continue;
		}
		const f64 seconds = m_cTrial.predictScreenSeconds(program.type);
		if (seconds <= TooSlowFrameSeconds)
			continue;
		char why[160];
		std::snprintf(why, sizeof(why), "a frame would take about %.0f s with this version%s%s, the text before it is back",
				seconds, program.mode >= 0 ? " in the build with " : "", describeDefines(program).c_str());
		// Rebuilt by its owner from the texts before.
		if (revertGoodTexts(program, why))
		{
			reverted = true;
			continue;
		}
		// Never drawn: in its place its stand-in, or nothing.
		program.refused = true;
		program.usedVertex.clear();
		program.usedPixel.clear();
		if (program.standIn != ESSI_NONE && takeType(program, compileStandIn(program, built.second)))
			program.refused = false;
	}
	m_aRoundBuilt.clear();
	return reverted;
}

bool CShaderProgramBuilder::revertGoodTexts(const SShaderProgram& program, const std::string& why)
{
	bool reverted = false;
	SShaderFile* files[2] = { &findFile(program.vertexFile), &findFile(program.pixelFile) };
	const std::string* texts[2] = { &program.triedVertex, &program.triedPixel };
	for (int i = 0; i < 2; ++i)
	{
		SShaderFile& file = *files[i];
		if (i == 1 && files[1] == files[0])
			break;
		if (file.goodText != *texts[i] || file.previousGood == file.goodText)
			continue;
		addMessage(file, file.path + ": " + why);
		// Not taken again until it changes.
		file.checked = true;
		file.checkedText = file.goodText;
		file.checkedMessages.assign(1, file.path + ": " + why);
		file.goodText = file.previousGood;
		reverted = true;
	}
	if (!reverted)
		addMessage(*files[1], files[1]->path + ": " + why);
	return reverted;
}

bool CShaderProgramBuilder::revert(SShaderProgram& program, video::IShaderConstantSetCallBack* callback,
		const std::string& why)
{
	SShaderFile& vertexFile = findFile(program.vertexFile);
	SShaderFile& pixelFile = findFile(program.pixelFile);
	vertexFile.triedThisRound = true;
	pixelFile.triedThisRound = true;
	if (program.usedPixel != program.previousPixel || program.previousVertex.empty())
		addMessage(pixelFile, pixelFile.path + ": " + why);
	if (program.usedVertex != program.previousVertex)
		addMessage(vertexFile, vertexFile.path + ": " + why);
	// The files' later builds come from the texts before too, and the
	// reverted text is not taken again until it changes.
	SShaderFile* files[2] = { &vertexFile, &pixelFile };
	const std::string* previous[2] = { &program.previousVertex, &program.previousPixel };
	const std::string* used[2] = { &program.usedVertex, &program.usedPixel };
	for (int i = 0; i < 2; ++i)
	{
		if (previous[i]->empty() || files[i]->goodText != *used[i] || *previous[i] == *used[i])
			continue;
		files[i]->checked = true;
		files[i]->checkedText = files[i]->goodText;
		files[i]->checkedMessages.assign(1, files[i]->path + ": " + why);
		files[i]->goodText = *previous[i];
	}

	// Without texts of an earlier build, the stand-in is the last good one.
	s32 built = -1;
	if (!program.previousVertex.empty())
		built = compile(program, program.previousVertex, program.previousPixel, callback, vertexFile, pixelFile);
	else if (program.standIn != ESSI_NONE)
		built = compileStandIn(program, callback);
	if (built == -1)
		return false;
	program.usedVertex = program.previousVertex;
	program.usedPixel = program.previousPixel;
	program.triedVertex = vertexFile.goodText;
	program.triedPixel = pixelFile.goodText;
	return takeType(program, built);
}

s32 CShaderProgramBuilder::compile(const SShaderProgram& program, const std::string& vertex, const std::string& pixel,
		video::IShaderConstantSetCallBack* callback, SShaderFile& vertexFile, SShaderFile& pixelFile)
{
	video::IGPUProgrammingServices* gpu = m_pDevice->getVideoDriver()->getGPUProgrammingServices();
	if (!gpu)
		return -1;
	const std::string vertexSource = prepareSource(vertex, program, VertexSourceNumber);
	const std::string pixelSource = prepareSource(pixel, program, PixelSourceNumber);

	s32 type = -1;
	std::vector<std::string> lines;
	{
		CShaderBuildLog log(m_pDevice);
		type = gpu->addHighLevelShaderMaterial(vertexSource.c_str(), "main", video::EVST_VS_1_1,
				pixelSource.c_str(), "main", video::EPST_PS_1_1,
				0, "main", video::EGST_GS_4_0,
				scene::EPT_TRIANGLES, scene::EPT_TRIANGLE_STRIP, 0,
				callback, program.baseMaterial, program.userData);
		lines = log.getLines();
	}
	if (type != -1)
		return type;
	// Mesa numbers some messages with source 0 whatever #line says; the
	// engine stops at the first stage that fails, which the vertex stage on
	// its own tells.
	bool unnumbered = false;
	for (const std::string& line : lines)
	{
		s32 source = -1;
		std::string rest;
		unnumbered = unnumbered || (splitSourceNumber(line, source, rest) && source != VertexSourceNumber
				&& source != PixelSourceNumber);
	}
	const s32 unnumberedSource = !unnumbered || !orbelix::engine::compilesAsVertexShader(vertexSource.c_str())
			? VertexSourceNumber : PixelSourceNumber;
	const s32 versions[2] = { versionOf(vertex), versionOf(pixel) };
	for (const std::string& line : lines)
		noteLogLine(line, unnumberedSource, versions, vertexFile, pixelFile);
	return -1;
}

s32 CShaderProgramBuilder::compileStandIn(const SShaderProgram& program, video::IShaderConstantSetCallBack* callback)
{
	video::IGPUProgrammingServices* gpu = m_pDevice->getVideoDriver()->getGPUProgrammingServices();
	if (!gpu)
		return -1;
	const c8* pixel = program.standIn == ESSI_TEXTURED ? StandInTextured
			: program.standIn == ESSI_CLEAR_DEPTH ? StandInClearDepth : StandInClearColor;
	CShaderBuildLog log(m_pDevice); // a GL without GLSL says so for every program
	return gpu->addHighLevelShaderMaterial(StandInVertex, "main", video::EVST_VS_1_1,
			pixel, "main", video::EPST_PS_1_1, callback, program.baseMaterial, program.userData);
}

void CShaderProgramBuilder::noteLogLine(const std::string& logLine, s32 unnumberedSource, const s32* versions,
		SShaderFile& vertexFile, SShaderFile& pixelFile)
{
	// Mesa ends each link message with a line of its own holding a full
	// stop, which then starts the next message.
	const size_t first = logLine.find_first_not_of(". ");
	if (first == std::string::npos)
		return;
	const std::string line = logLine.substr(first);
	for (const c8* heading : EngineHeadings)
	{
		if (line == heading)
			return;
	}
	s32 source = -1;
	std::string rest;
	if (splitSourceNumber(line, source, rest))
	{
		if (source != VertexSourceNumber && source != PixelSourceNumber)
			source = unnumberedSource;
		const bool vertex = source == VertexSourceNumber;
		SShaderFile& file = vertex ? vertexFile : pixelFile;
		addMessage(file, file.path + (rest[0] == '(' ? "" : ":") + withPreprocessorLine(rest, versions[vertex ? 0 : 1]));
		return;
	}
	// Linking has no line to point at: both files share the message.
	const std::string message = vertexFile.path + " + " + pixelFile.path + ": " + line;
	addMessage(vertexFile, message);
	addMessage(pixelFile, message);
}

bool CShaderProgramBuilder::takeType(SShaderProgram& program, s32 newType)
{
	if (newType == -1)
		return false;
	++m_iBuildCount;
	if (program.type != -1 && orbelix::engine::replaceMaterialType(m_pDevice->getVideoDriver(), program.type, newType))
		return true;
	program.type = newType;
	return true;
}

void CShaderProgramBuilder::addMessage(SShaderFile& file, const std::string& line)
{
	if (file.roundMessageSet.insert(line).second)
		file.roundMessages.push_back(line);
}

void CShaderProgramBuilder::endRound()
{
	// A message both files share is printed once.
	std::unordered_set<std::string> printed;
	for (SShaderFile& file : m_aFiles)
	{
		if (!file.triedThisRound)
			continue;
		file.goodMessages = file.roundMessages;
		// A build of the good text does not take back what is known of the file's new text.
		std::vector<std::string> shown = standingMessages(file);
		const std::unordered_set<std::string> standing(shown.begin(), shown.end());
		for (const std::string& line : file.roundMessages)
		{
			if (standing.count(line) == 0)
				shown.push_back(line);
		}
		if (shown == file.messages)
			continue;
		file.messages = shown;
		if (file.messages.empty())
			std::fprintf(stderr, "%s: built\n", file.path.c_str());
		for (const std::string& line : file.messages)
		{
			if (printed.insert(line).second)
				std::fprintf(stderr, "%s\n", line.c_str());
		}
	}
}

std::vector<std::string> CShaderProgramBuilder::standingMessages(const SShaderFile& file)
{
	if (!file.readable)
		return std::vector<std::string>(1, file.path + ": " + file.unreadable);
	if (file.checked && file.text == file.checkedText && file.text != file.goodText)
		return file.checkedMessages;
	return std::vector<std::string>();
}

std::vector<std::string> CShaderProgramBuilder::getFiles() const
{
	std::vector<std::string> files;
	for (const SShaderFile& file : m_aFiles)
		files.push_back(file.absolutePath);
	return files;
}

std::string CShaderProgramBuilder::getMessages() const
{
	std::unordered_set<std::string> shown;
	std::string text;
	for (const SShaderFile& file : m_aFiles)
	{
		for (const std::string& line : file.messages)
		{
			if (shown.insert(line).second)
				text += line + "\n";
		}
	}
	return text;
}

} // end namespace shaders
} // end namespace orbelix
