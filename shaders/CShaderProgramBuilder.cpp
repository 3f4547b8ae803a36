#include "CShaderProgramBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CShaderBuildLog.h"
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

// The text as the compiler gets it: without a byte-order mark, with the
// mode's, the texture count's and the cascades' defines, and with a #line
// directive after them (after the #version line, which has to stay first)
// that numbers the lines as in the file.
std::string prepareSource(std::string text, const SShaderProgram& program, s32 sourceNumber)
{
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
	m_iBuildCount(0)
{
}

void CShaderProgramBuilder::beginRound()
{
	for (SShaderFile& file : m_aFiles)
	{
		file.readThisRound = false;
		file.triedThisRound = false;
		file.roundMessages.clear();
	}
}

CShaderProgramBuilder::SShaderFile& CShaderProgramBuilder::findFile(const c8* path)
{
	for (SShaderFile& file : m_aFiles)
	{
		if (file.path == path)
		{
			if (!file.readThisRound)
				readFile(file);
			return file;
		}
	}
	m_aFiles.push_back(SShaderFile());
	SShaderFile& file = m_aFiles.back();
	file.path = path;
	file.absolutePath = m_pDevice->getFileSystem()->getAbsolutePath(path).c_str();
	file.readable = false;
	file.triedThisRound = false;
	readFile(file);
	return file;
}

void CShaderProgramBuilder::readFile(SShaderFile& file)
{
	file.readThisRound = true;
	file.text.clear();
	io::IReadFile* read = m_pDevice->getFileSystem()->createAndOpenFile(file.absolutePath.c_str());
	file.readable = read != 0;
	if (!read)
		return;
	file.text.resize(static_cast<size_t>(read->getSize()));
	if (!file.text.empty() && read->read(&file.text[0], file.text.size()) != static_cast<s32>(file.text.size()))
		file.readable = false;
	read->drop();
	if (!file.readable)
		file.text.clear();
	m_cTunables.takeFile(file.path, file.text);
}

bool CShaderProgramBuilder::build(SShaderProgram& program, video::IShaderConstantSetCallBack* callback, bool all)
{
	SShaderFile& vertexFile = findFile(program.vertexFile);
	SShaderFile& pixelFile = findFile(program.pixelFile);
	if (!all && program.tried && vertexFile.text == program.triedVertex && pixelFile.text == program.triedPixel
			&& vertexFile.readable && pixelFile.readable)
		return false;

	vertexFile.triedThisRound = true;
	pixelFile.triedThisRound = true;
	for (SShaderFile* file : { &vertexFile, &pixelFile })
		for (const std::string& error : m_cTunables.getErrors(file->path))
			addMessage(*file, error);
	program.tried = true;
	program.triedVertex = vertexFile.text;
	program.triedPixel = pixelFile.text;

	s32 built = -1;
	if (!vertexFile.readable || !pixelFile.readable)
	{
		SShaderFile& missing = vertexFile.readable ? pixelFile : vertexFile;
		addMessage(missing, missing.path + ": cannot be read");
	}
	else
		built = compile(program, vertexFile.text, pixelFile.text, callback, vertexFile, pixelFile);

	if (built == -1)
	{
		// The program in use stays; a program that never built gets its stand-in.
		if (program.type != -1 || program.standIn == ESSI_NONE)
			return false;
		return takeType(program, compileStandIn(program, callback));
	}
	program.previousVertex = program.usedVertex;
	program.previousPixel = program.usedPixel;
	program.usedVertex = vertexFile.text;
	program.usedPixel = pixelFile.text;
	return takeType(program, built);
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
	return takeType(program, built);
}

s32 CShaderProgramBuilder::compile(const SShaderProgram& program, const std::string& vertex, const std::string& pixel,
		video::IShaderConstantSetCallBack* callback, SShaderFile& vertexFile, SShaderFile& pixelFile)
{
	video::IGPUProgrammingServices* gpu = m_pDevice->getVideoDriver()->getGPUProgrammingServices();
	if (!gpu)
		return -1;
	const std::string vertexSource = prepareSource(CTunableConstants::declareUniforms(vertex), program, VertexSourceNumber);
	const std::string pixelSource = prepareSource(CTunableConstants::declareUniforms(pixel), program, PixelSourceNumber);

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
	if (std::find(file.roundMessages.begin(), file.roundMessages.end(), line) == file.roundMessages.end())
		file.roundMessages.push_back(line);
}

void CShaderProgramBuilder::endRound()
{
	// A message both files share is printed once.
	std::vector<std::string> printed;
	for (SShaderFile& file : m_aFiles)
	{
		if (!file.triedThisRound || file.roundMessages == file.messages)
			continue;
		file.messages = file.roundMessages;
		if (file.messages.empty())
			std::fprintf(stderr, "%s: built\n", file.path.c_str());
		for (const std::string& line : file.messages)
		{
			if (std::find(printed.begin(), printed.end(), line) != printed.end())
				continue;
			std::fprintf(stderr, "%s\n", line.c_str());
			printed.push_back(line);
		}
	}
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
	std::vector<std::string> shown;
	for (const SShaderFile& file : m_aFiles)
	{
		for (const std::string& line : file.messages)
		{
			if (std::find(shown.begin(), shown.end(), line) == shown.end())
				shown.push_back(line);
		}
	}
	std::string text;
	for (const std::string& line : shown)
		text += line + "\n";
	return text;
}

} // end namespace shaders
} // end namespace orbelix
