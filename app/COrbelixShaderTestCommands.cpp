// Commands, one a line, from --exec and standard input: they run in order
// at the start of frames, and each is answered on standard output with one
// line, "ok ..." or "error ...". A command that fails changes nothing. The
// panel shows what a command set, as if it had been chosen there. A command
// that needs frames (frames, screenshot, save-map) holds the ones after it
// until it is done. Blank lines and lines starting with '#' are skipped.
#include "COrbelixShaderTest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "BackBufferFile.h"
#include "CCommandLines.h"
#include "CMyCameraAnimator.h"
#include "CShadowFigures.h"
#include "COrbelixShaders.h"
#include "CShaderProgramBuilder.h"
#include "CTunableConstants.h"
#include "GuiHelpers.h"
#include "LightDirectionText.h"
#include "TextureFile.h"

using namespace irr;
using orbelix::shaders::CTunableConstants;
using orbelix::shaders::STunableConstant;

//! One command: its name, what follows the name, and its handler.
struct COrbelixShaderTest::SCommand
{
	// Matched exactly, case included, against the first word of a line.
	const c8* name;
	// Used by commandHelp alone; the handlers check their arguments themselves. A command without
	// arguments has "" here and not null, because commandHelp reads the first character.
	const c8* arguments;
	// Gets the trimmed text after the name and fills answer without repeating the name, which
	// runCommand puts in front. ECR_LATER means that the handler has set m_iFramesToWait or
	// m_iCaptureItem and that the answer follows once the frame work is done.
	ECommandResult (COrbelixShaderTest::*run)(const std::string& arguments, std::string& answer);
};

// The one table of commands; "help" lists it.
const COrbelixShaderTest::SCommand COrbelixShaderTest::Commands[] = {
	{ "scene", "NAME", &COrbelixShaderTest::commandScene },
	{ "mode", "0-3", &COrbelixShaderTest::commandMode },
	{ "quality", "NAME|SIDE", &COrbelixShaderTest::commandQuality },
	{ "light", "X,Y,Z", &COrbelixShaderTest::commandLight },
	{ "view", "N", &COrbelixShaderTest::commandView },
	{ "camera", "PX,PY,PZ TX,TY,TZ", &COrbelixShaderTest::commandCamera },
	{ "set", "CONSTANT VALUE", &COrbelixShaderTest::commandSet },
	{ "save-constants", "", &COrbelixShaderTest::commandSaveConstants },
	{ "overlay", "cascades|density|off", &COrbelixShaderTest::commandOverlay },
	{ "preview", "0-7", &COrbelixShaderTest::commandPreview },
	{ "viewer", "on|off", &COrbelixShaderTest::commandViewer },
	{ "tuning", "on|off", &COrbelixShaderTest::commandTuning },
	{ "screenshot", "FILE", &COrbelixShaderTest::commandScreenshot },
	{ "save-map", "ITEM FILE", &COrbelixShaderTest::commandSaveMap },
	{ "frames", "N", &COrbelixShaderTest::commandFrames },
	{ "measure", "", &COrbelixShaderTest::commandMeasure },
	{ "help", "", &COrbelixShaderTest::commandHelp },
	{ "quit", "", &COrbelixShaderTest::commandQuit },
};

namespace
{
const c8* const Blanks = " \t\r";
const c8* const SceneFolder = "data/scenes/";
const c8* const SceneSuffix = ".xml";
// Also the last valid index of ModeNames: a mode that passes this limit is used as an index
// without another check.
const s32 LastShadowMode = 3;
// Also the last valid index of PreviewNames, so the two have to change together.
const s32 LastPreview = 7;
const s32 MostFrames = 1000000;

//! The panel's names of the shadow qualities, by EShadowQuality, and their sides.
const c8* const QualityNames[] = { "Top", "High", "HiMid", "LoMid", "Low", "Poor" };
// Runs parallel to QualityNames: one index picks the name, the side and the EShadowQuality value.
// The first entry has to stay the largest, since commandQuality takes it as the upper limit for a
// typed side.
const s32 QualitySides[] = { 16384, 8192, 4096, 2048, 1024, 512 };
const s32 QualityCount = 6;
const c8* const ModeNames[] = { "Off", "Solid", "Solid / Transparent", "Transparent Color" };
// The index is the overlay number that getOverlay returns, with 0 for no overlay.
const c8* const OverlayNames[] = { "off", "cascades", "density" };
const s32 OverlayCount = 3;
//! The previews' names, by texture-list index, as save-map also takes them.
const c8* const PreviewNames[] = {
	"shadow_rtt", "shadow_rtt2", "shadow_rtt3", "lightview",
	"shadow_rttf", "shadow_rttf2", "shadow_rttf3", "lightviewFar"
};

// Text of blanks alone gives an empty string. Otherwise a last non-blank is sure to exist: "  a b
// " has its first at 2 and its last at 4, so 3 characters are kept, the inner blank among them.
std::string trimmed(const std::string& text)
{
	const size_t first = text.find_first_not_of(Blanks);
	if (first == std::string::npos)
		return std::string();
	return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

//! The first word and the rest, both trimmed.
void splitWord(const std::string& text, std::string& word, std::string& rest)
{
	// The copy has to be made before word and rest are written: commandCamera passes the same
	// string as text and as word.
	const std::string line = trimmed(text);
	const size_t end = line.find_first_of(Blanks);
	// With a single word end is npos, and substr then takes the whole line.
	word = line.substr(0, end);
	rest = end == std::string::npos ? std::string() : trimmed(line.substr(end));
}

// Takes a decimal number that fills the whole text and lies from low to high, both included. On
// failure value is left as it was, which commandSaveMap relies on for its -1 and commandFrames for
// its member.
bool parseInteger(const std::string& text, s32 low, s32 high, s32& value)
{
	// Needed because strtol stops at once on an empty text, where *end is already the terminator,
	// and "" would pass as 0.
	if (text.empty())
		return false;
	c8* end = 0;
	const long read = std::strtol(text.c_str(), &end, 10);
	// Trailing characters such as the "x" in "12x" leave end before the terminator. A number too
	// large for long comes back as the nearest limit of long, which the range test then refuses.
	if (*end != '\0' || read < low || read > high)
		return false;
	value = (s32)read;
	return true;
}

//! A finite single-precision number, the whole text.
bool parseNumber(const std::string& text, f32& value)
{
	if (text.empty())
		return false;
	c8* end = 0;
	const double read = std::strtod(text.c_str(), &end);
	// strtod also reads "inf" and "nan", which isfinite turns away. The bound lies just under the
	// largest f32, about 3.4e38, so the cast below can't overflow.
	if (*end != '\0' || !std::isfinite(read) || std::fabs(read) > 3.0e38)
		return false;
	value = (f32)read;
	return true;
}

//! "X,Y,Z": three numbers, blanks allowed around each.
bool parseTriple(const std::string& text, core::vector3df& value)
{
	f32 parts[3];
	size_t start = 0;
	for (s32 i = 0; i < 3; ++i)
	{
		const size_t comma = text.find(',', start);
		// The first two parts must end at a comma and the third must not have one after it, so
		// "1,2" and "1,2,3,4" both fail. For "1, 2,3" the commas are at 1 and 4, and the parts are
		// "1", " 2" and "3", trimmed before they are parsed.
		if ((i < 2) == (comma == std::string::npos))
			return false;
		const size_t end = i < 2 ? comma : text.size();
		if (!parseNumber(trimmed(text.substr(start, end - start)), parts[i]))
			return false;
		start = end + 1;
	}
	// Reached after all three parts were read, so a failed parse leaves value untouched.
	value.set(parts[0], parts[1], parts[2]);
	return true;
}

std::string formatTriple(const core::vector3df& value)
{
	c8 text[96];
	// %g writes at most six significant digits, so three numbers and two commas fit the buffer
	// with room to spare.
	std::snprintf(text, sizeof(text), "%g,%g,%g", value.X, value.Y, value.Z);
	return text;
}

bool equalsIgnoringCase(const std::string& a, const c8* b)
{
	return core::stringc(a.c_str()).equals_ignore_case(core::stringc(b));
}

//! A name of data/scenes without a way out of it.
bool isPlainName(const std::string& name)
{
	// Refusing a leading dot covers ".." as well, and refusing separators and the colon keeps the
	// name a single path component without a drive.
	return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos;
}
}

void COrbelixShaderTest::queueCommand(const std::string& line)
{
	// Once quit has run, lines that still arrive are dropped without an answer.
	if (m_bQuitCommanded)
		return;
	m_aCommands.push_back(line);
}

// An empty function sends the answers back to standard output.
void COrbelixShaderTest::setCommandAnswers(std::function<void(const std::string&)> sink)
{
	m_cCommandAnswers = sink;
}

bool COrbelixShaderTest::hasPendingCommands() const
{
	// A command that waits for frames has already left the queue, so an empty queue alone doesn't
	// mean that the work is done.
	return !m_aCommands.empty() || isCommandWaiting();
}

bool COrbelixShaderTest::isCommandWaiting() const
{
	// The two reasons to hold the queue: frames still to count, ended by countCommandFrame, and a
	// capture still to write, ended by finishFrameCommands.
	return m_iFramesToWait > 0 || m_iCaptureItem != NoCapture;
}

void COrbelixShaderTest::answerCommand(bool ok, const std::string& text)
{
	// Set on the first error and not cleared by later successes, so it tells whether any command
	// so far has failed.
	if (!ok)
		m_bCommandFailed = true;
	const std::string line = (ok ? "ok " : "error ") + text;
	if (m_cCommandAnswers)
		m_cCommandAnswers(line);
	else
		std::printf("%s\n", line.c_str());
}

// Runs queued lines until one has to wait, then leaves the rest for a later call. The conditions
// are tested again after each command, since the handler just run may have started a wait or a
// quit.
void COrbelixShaderTest::runCommands()
{
	while (!m_aCommands.empty() && !isCommandWaiting() && !m_bQuitCommanded)
	{
		// A copy and not a reference: pop_front destroys the element, and commandQuit clears the
		// whole queue while the line is being run.
		const std::string line = m_aCommands.front();
		m_aCommands.pop_front();
		runCommand(line);
	}
}

void COrbelixShaderTest::runCommand(const std::string& line)
{
	// Tested before the line is split, and the answer gives the limit instead of repeating the
	// long text.
	if (line.size() > MaxCommandLineLength)
	{
		answerCommand(false, "line too long: more than " + std::to_string(MaxCommandLineLength) + " bytes");
		return;
	}
	std::string name, arguments;
	splitWord(line, name, arguments);
	if (name.empty() || name[0] == '#')
		return;
	for (const SCommand& command : Commands)
	{
		if (name != command.name)
			continue;
		std::string answer;
		const ECommandResult result = (this->*command.run)(arguments, answer);
		// "mode 2" is answered "ok mode 2 (Solid / Transparent)" and "mode 9" is answered "error
		// mode: give a shadow mode from 0 to 3". For ECR_LATER nothing is sent here, or the
		// command would be answered twice.
		if (result != ECR_LATER)
			answerCommand(result == ECR_OK, name + (answer.empty() ? "" : (result == ECR_OK ? " " : ": ") + answer));
		return;
	}
	answerCommand(false, "unknown command: " + trimmed(line));
}

// Before endScene, while the frame is in the back buffer and this frame's
// shadow maps are drawn.
void COrbelixShaderTest::finishFrameCommands()
{
	if (m_iCaptureItem == NoCapture)
		return;
	const s32 item = m_iCaptureItem;
	// Cleared before the file is written, so that the queue goes on in the next frame whether the
	// write succeeds or fails.
	m_iCaptureItem = NoCapture;
	if (item == CaptureFrame)
	{
		std::string error;
		if (saveBackBufferFile(m_pDrv, m_sCaptureFile, error))
			answerCommand(true, "screenshot " + m_sCaptureFile);
		else
			answerCommand(false, "screenshot: " + m_sCaptureFile + ": " + error);
		return;
	}
	// Asked for again instead of being kept from commandSaveMap, where the command was accepted
	// earlier in the frame. A null texture ends in the error answer.
	video::ITexture* texture = getPreviewTexture(item);
	if (texture && saveTextureFile(m_pDrv, texture, m_sCaptureFile.c_str()))
		answerCommand(true, "save-map " + std::string(PreviewNames[item]) + " " + m_sCaptureFile);
	else
		answerCommand(false, "save-map: " + m_sCaptureFile + " could not be written");
}

void COrbelixShaderTest::countCommandFrame()
{
	// For "frames 3" the count goes 3, 2, 1, 0 and the answer comes on the third call. The first
	// test keeps the counter from dropping below zero in frames without a wait. m_iFramesWaited
	// still has the number asked for.
	if (m_iFramesToWait > 0 && --m_iFramesToWait == 0)
		answerCommand(true, "frames " + std::to_string(m_iFramesWaited));
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandScene(const std::string& name, std::string& answer)
{
	const std::string path = SceneFolder + name + SceneSuffix;
	std::error_code error;
	// The name is checked first, so the file system isn't asked about a refused one. The overload
	// with an error code returns false on failure instead of throwing.
	if (!isPlainName(name) || !std::filesystem::is_regular_file(path, error))
	{
		answer = "no scene file " + path;
		return ECR_ERROR;
	}
	gui::IGUIComboBox* scenes = static_cast<gui::IGUIComboBox*>(
			findGuiElement("selectscene", gui::EGUIET_COMBO_BOX, m_pGui->getRootGUIElement()));
	// Without the combo box the loop is skipped, and a name that is not in its list leaves the
	// selection alone; the scene is loaded in both cases.
	for (u32 i = 0; scenes && i < scenes->getItemCount(); ++i)
	{
		if (core::stringw(name.c_str()) == scenes->getItem(i))
			scenes->setSelected((s32)i);
	}
	reloadScene(path.c_str());
	answer = name;
	return ECR_OK;
}

// Both settings are given each time: commandMode passes the current quality along and
// commandQuality the current mode. The values serve directly as combo box indices, so the items
// there must be in the order of the two enumerations.
void COrbelixShaderTest::applyShadowSettings(s32 mode, s32 quality)
{
	m_iRenderShadows = mode;
	m_iShadowQuality = quality;
	const c8* const names[] = { "rendershadows", "shadowquality" };
	const s32 items[] = { mode, quality };
	for (s32 i = 0; i < 2; ++i)
	{
		gui::IGUIComboBox* combo = static_cast<gui::IGUIComboBox*>(
				findGuiElement(names[i], gui::EGUIET_COMBO_BOX, m_pGui->getRootGUIElement()));
		if (combo)
			combo->setSelected(items[i]);
	}
	m_pShaders->setShadowMode((orbelix::shaders::EShadowMode)m_iRenderShadows,
			(orbelix::shaders::EShadowQuality)m_iShadowQuality);
	// Comes after setShadowMode, so that the previews are refreshed under the new settings.
	refreshPreviews();
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandMode(const std::string& arguments, std::string& answer)
{
	s32 mode = 0;
	if (!parseInteger(arguments, 0, LastShadowMode, mode))
	{
		answer = "give a shadow mode from 0 to 3";
		return ECR_ERROR;
	}
	applyShadowSettings(mode, m_iShadowQuality);
	answer = std::to_string(mode) + " (" + ModeNames[mode] + ")";
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandQuality(const std::string& arguments, std::string& answer)
{
	s32 side = 0;
	// A number is compared with the sides and anything else with the names: "2048" gives index 3,
	// LoMid. "1000" is a number that matches no side, so it ends in the error below.
	const bool bySide = parseInteger(arguments, 0, QualitySides[0], side);
	for (s32 quality = 0; quality < QualityCount; ++quality)
	{
		if (bySide ? side != QualitySides[quality] : !equalsIgnoringCase(arguments, QualityNames[quality]))
			continue;
		applyShadowSettings(m_iRenderShadows, quality);
		answer = std::string(QualityNames[quality]) + " (" + std::to_string(QualitySides[quality]) + ")";
		return ECR_OK;
	}
	answer = "give Top, High, HiMid, LoMid, Low or Poor, or a side from 16384 down to 512";
	return ECR_ERROR;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandLight(const std::string& arguments, std::string& answer)
{
	core::vector3df direction;
	if (!parseTriple(arguments, direction))
	{
		answer = "give the direction towards the light as X,Y,Z";
		return ECR_ERROR;
	}
	// As if typed into the panel: the box then shows the direction as stored.
	gui::IGUIElement* edit = findGuiElement("editDirection", gui::EGUIET_EDIT_BOX, m_pGui->getRootGUIElement());
	if (edit)
	{
		edit->setText(formatLightDirection(direction).c_str());
		applyLightDirection();
	}
	else
		m_pShaders->setLightDirection(direction);
	// Read back from the shaders and not echoed, so the answer shows the direction in use. The
	// narrow copy lives until the end of the statement, long enough for answer to take its text.
	answer = core::stringc(formatLightDirection(m_pShaders->getLightDirection()).c_str()).c_str();
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandView(const std::string& arguments, std::string& answer)
{
	// 0 is the start view, 1 and up the scene's saved views.
	s32 index = 0;
	// With just the start view this is 0, and 0 is then the one number accepted.
	const s32 last = (s32)getViewCount() - 1;
	if (!parseInteger(trimmed(arguments), 0, last, index))
	{
		answer = "give a view from 0 (the start view) to " + std::to_string(last);
		return ECR_ERROR;
	}
	if (!recallView((u32)index))
	{
		answer = "view " + std::to_string(index) + " of the views file could not be read";
		return ECR_ERROR;
	}
	// Index 0 gets a fixed text, so getView is asked for saved views alone.
	answer = std::to_string(index) + " (" + (index == 0 ? std::string("start view") : getView((u32)index)->name) + ")";
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandCamera(const std::string& arguments, std::string& answer)
{
	std::string first, second, rest;
	splitWord(arguments, first, second);
	// Splits the remainder again. Anything after the second triple lands in rest and makes the
	// command fail, so the triples here can't contain blanks, unlike the one for light.
	splitWord(second, second, rest);
	core::vector3df position, target;
	// Equal points are refused because they give no direction to take the angles from. All checks
	// come before the camera is touched.
	if (!rest.empty() || !parseTriple(first, position) || !parseTriple(second, target) || position.equals(target))
	{
		answer = "give the position and a different target as PX,PY,PZ TX,TY,TZ";
		return ECR_ERROR;
	}
	if (!m_pCamera)
	{
		answer = "there is no test camera";
		return ECR_ERROR;
	}

	// The animator keeps the view angles the mouse turns from: it takes them too.
	const core::vector3df direction = (target - position).normalize();
	// Rounding in normalize can leave Y a little beyond 1, where asin would return NaN; hence the
	// clamp. A target straight ahead and equally far up, (0,10,10) seen from the origin, gives 45
	// degrees.
	const f32 pitch = (f32)(std::asin(core::clamp(direction.Y, -1.0f, 1.0f)) * core::RADTODEG64);
	// Measured from the Z axis towards X: a target along +Z gives 0, one along +X gives 90.
	const f32 yaw = (f32)(std::atan2(direction.X, direction.Z) * core::RADTODEG64);
	m_pCamera->setPosition(position);
	// setPosition changes the relative position; without this call the absolute one would stay old
	// until the node is next updated.
	m_pCamera->updateAbsolutePosition();
	m_pCamera->setTarget(target);
	for (scene::ISceneNodeAnimator* animator : m_pCamera->getAnimators())
	{
		// The camera may carry animators of other types; the cast gives null for those and they
		// are passed over.
		orbelix::scenenodes::CMyCameraAnimator* driver = dynamic_cast<orbelix::scenenodes::CMyCameraAnimator*>(animator);
		if (driver)
			driver->setViewAngles(pitch, yaw);
	}
	answer = formatTriple(position) + " " + formatTriple(target);
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandSet(const std::string& arguments, std::string& answer)
{
	std::string name, text;
	splitWord(arguments, name, text);
	f32 value = 0.0f;
	if (name.empty() || !parseNumber(text, value))
	{
		answer = "give a marked constant and a number";
		return ECR_ERROR;
	}
	CTunableConstants& tunables = m_pShaders->getProgramBuilder()->getTunables();
	// A result of 0 is taken to mean that no constant has this name.
	if (tunables.setByName(name, value) == 0)
	{
		answer = "no shader constant " + name + " is marked for tuning";
		return ECR_ERROR;
	}
	for (const STunableConstant& constant : tunables.getConstants())
	{
		if (constant.name != name)
			continue;
		// Shows the value as the table now has it, not as it was typed, with the note of the first
		// constant of that name.
		answer = name + " " + CTunableConstants::formatValue(constant.value)
				+ (constant.note.empty() ? "" : " (" + constant.note + ")");
		break;
	}
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandSaveConstants(const std::string&, std::string& answer)
{
	std::string report;
	const bool written = m_cTuning.writeToFiles(report);
	// One answer line: the report's lines joined.
	for (size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at))
		report.replace(at, 1, at + 1 < report.size() ? "; " : "");
	// A report "a\nb\n" has become "a; b": the newline inside turns into a separator and the one
	// at the end is dropped. The report is given on failure too, where it serves as the error
	// text.
	answer = report;
	return written ? ECR_OK : ECR_ERROR;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandOverlay(const std::string& arguments, std::string& answer)
{
	for (s32 overlay = 0; overlay < OverlayCount; ++overlay)
	{
		if (arguments != OverlayNames[overlay])
			continue;
		// toggleOverlay switches, so it is called just when the wanted overlay differs from the
		// shown one. To reach "off" the shown overlay itself is toggled: with density shown, "off"
		// calls toggleOverlay(2).
		const s32 shown = m_pShaders->getOverlay();
		if (shown != overlay)
			toggleOverlay(overlay == 0 ? shown : overlay);
		answer = OverlayNames[overlay];
		return ECR_OK;
	}
	answer = "give cascades, density or off";
	return ECR_ERROR;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandPreview(const std::string& arguments, std::string& answer)
{
	s32 item = 0;
	if (!parseInteger(arguments, 0, LastPreview, item))
	{
		answer = "give a preview item from 0 to 7";
		return ECR_ERROR;
	}
	gui::IGUIComboBox* choice = static_cast<gui::IGUIComboBox*>(
			findGuiElement("shadowmap", gui::EGUIET_COMBO_BOX, m_pGui->getRootGUIElement()));
	if (choice)
		choice->setSelected(item);
	// Called with or without the combo box, which merely displays the choice.
	choosePreview(item);
	answer = std::to_string(item) + " (" + PreviewNames[item] + ")";
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandViewer(const std::string& arguments, std::string& answer)
{
	gui::IGUIElement* button = findGuiElement("view_rtt", gui::EGUIET_BUTTON, m_pGui->getRootGUIElement());
	if ((arguments != "on" && arguments != "off") || !button || !m_pShadowMapView)
	{
		// One test covers two failures; if the button and the view both exist, the argument must
		// have been wrong.
		answer = button && m_pShadowMapView ? "give on or off" : "the panel has no viewer button";
		return ECR_ERROR;
	}
	// The call is a toggle, so asking for the state already shown must skip it and still be
	// answered with ok.
	if (m_pShadowMapView->isVisible() != (arguments == "on"))
		toggleShadowMapView(button);
	answer = arguments;
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandTuning(const std::string& arguments, std::string& answer)
{
	if (arguments != "on" && arguments != "off")
	{
		answer = "give on or off";
		return ECR_ERROR;
	}
	// Toggled just when the state differs, which lets the same command be repeated without effect.
	if (m_cTuning.isVisible() != (arguments == "on"))
		m_cTuning.toggle();
	answer = arguments;
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandScreenshot(const std::string& file, std::string& answer)
{
	if (file.empty())
	{
		answer = "give the file to write";
		return ECR_ERROR;
	}
	// The file name is the whole remainder of the line, so blanks inside it are kept.
	m_sCaptureFile = file;
	// Holds the queue until finishFrameCommands has written the frame, so a second capture can't
	// replace this file name first.
	m_iCaptureItem = CaptureFrame;
	return ECR_LATER;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandSaveMap(const std::string& arguments, std::string& answer)
{
	std::string item, file;
	splitWord(arguments, item, file);
	// Stays -1 when the item is neither a number in range nor a known name, since a failed parse
	// doesn't write to it.
	s32 index = -1;
	if (!parseInteger(item, 0, LastPreview, index))
	{
		for (s32 i = 0; i <= LastPreview; ++i)
		{
			if (item == PreviewNames[i])
				index = i;
		}
	}
	if (index < 0 || file.empty())
	{
		answer = "give a preview item (0 to 7 or its name) and the file to write";
		return ECR_ERROR;
	}
	// Checked now, so that a map the current mode lacks is reported at once and not after the
	// frame.
	if (!getPreviewTexture(index))
	{
		answer = std::string(PreviewNames[index]) + " has no texture in this shadow mode";
		return ECR_ERROR;
	}
	m_sCaptureFile = file;
	m_iCaptureItem = index;
	return ECR_LATER;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandFrames(const std::string& arguments, std::string& answer)
{
	// The lower limit matters: with 0 nothing would be waiting, and the ECR_LATER below would
	// leave the command without an answer.
	if (!parseInteger(arguments, 1, MostFrames, m_iFramesWaited))
	{
		answer = "give a number of frames from 1 to " + std::to_string(MostFrames);
		return ECR_ERROR;
	}
	m_iFramesToWait = m_iFramesWaited;
	return ECR_LATER;
}

// The error view's figures of the view as it is, named with their units;
// n/a for one the view does not have.
COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandMeasure(const std::string&, std::string& answer)
{
	orbelix::bench::SFigures figures;
	if (!measureView(figures))
	{
		answer = "nothing is shadowed to measure";
		return ECR_ERROR;
	}
	const struct
	{
		const c8* name;
		double value;
		const c8* format;
	} named[] = {
		{ "error", figures.meanError, "%.5f" },
		{ "edge-error-px", figures.edgeError, "%.3f" },
		{ "acne-pct", figures.acnePct, "%.3f" },
		{ "leak-permille", figures.leakPermille, "%.2f" },
		{ "seam-pct", figures.seamPct, "%.3f" },
		{ "alias-pct", figures.aliasPct, "%.2f" },
		{ "median-span-px", figures.medianSpan, "%.2f" },
	};
	for (const auto& figure : named)
	{
		char value[32] = "n/a";
		// A negative figure marks one that the view does not have, and it stays "n/a". The name is
		// written in either case, so the answer has the same fields in the same order each time.
		if (figure.value >= 0.0)
			std::snprintf(value, sizeof(value), figure.format, figure.value);
		answer += std::string(answer.empty() ? "" : " ") + figure.name + " " + value;
	}
	answer += " checked-px " + std::to_string(figures.checkedPixels);
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandHelp(const std::string&, std::string& answer)
{
	for (const SCommand& command : Commands)
	{
		if (!answer.empty())
			answer += "; ";
		// Gives "scene NAME; mode 0-3; ..." and leaves out the blank for a command without
		// arguments.
		answer += command.name + std::string(*command.arguments ? " " : "") + command.arguments;
	}
	return ECR_OK;
}

COrbelixShaderTest::ECommandResult COrbelixShaderTest::commandQuit(const std::string&, std::string&)
{
	// Stops the loop in runCommands and makes queueCommand drop later lines. The answer "ok quit"
	// is still sent, as runCommand writes it after this handler returns.
	m_bQuitCommanded = true;
	m_aCommands.clear();
	m_pDevice->closeDevice();
	return ECR_OK;
}
