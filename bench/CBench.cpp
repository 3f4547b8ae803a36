#include "CBench.h"

#include <GL/gl.h>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "CBenchAccess.h"
#include "COrbelixShaderTest.h"
#include "FrameStats.h"
#include "GuiHelpers.h"
#include "OrbelixEngine.h"

namespace orbelix
{
namespace bench
{

using namespace irr;
using shaders::COrbelixShaders;

namespace
{
// The frame step's own clear, repeated for the frames the benchmark runs step by step.
const video::SColor FrameClearColor(255, 255, 0, 255);
const u16 FrameClearFlags = engine::ECBF_COLOR | engine::ECBF_DEPTH;

//! The 1, 5 and 15 minute load averages: other work on the machine slows the
//! software rasteriser, so a run says how busy the machine was.
std::string loadAverage()
{
	// The question mark stays unless all three numbers are read. From "0.52 0.58 0.59 1/467 12345"
	// the scan takes the first three fields and the result is "0.52 0.58 0.59".
	char text[64] = "?";
	std::FILE* file = std::fopen("/proc/loadavg", "r");
	if (file)
	{
		float one = 0.0f, five = 0.0f, fifteen = 0.0f;
		if (std::fscanf(file, "%f %f %f", &one, &five, &fifteen) == 3)
			std::snprintf(text, sizeof(text), "%.2f %.2f %.2f", one, five, fifteen);
		std::fclose(file);
	}
	return text;
}

const char* glText(GLenum name)
{
	// glGetString returns null on an error, for instance without a current context, and printf
	// must not get null for %s.
	const GLubyte* text = glGetString(name);
	return text ? reinterpret_cast<const char*>(text) : "?";
}
}

CBench::CBench(const SBenchOptions& options) :
	m_cOptions(options),
	m_pDevice(0),
	m_pApplication(0),
	m_bCameraPoseKnown(false),
	m_vLightDirection(0.6f, 0.8f, 0.3f),
	m_fVolumesCpuCostMs(-1.0)
{
}

CBench::~CBench()
{
	closeApplication();
}

bool CBench::open()
{
	// Relative paths used from here on resolve against this directory, so the change has to come
	// before the application loads anything.
	if (chdir(m_cOptions.rootDir.c_str()) != 0)
	{
		std::fprintf(stderr, "orbelix_bench: cannot work in %s\n", m_cOptions.rootDir.c_str());
		return false;
	}
	const BenchClock::time_point start = BenchClock::now();
	if (!openApplication(false))
	{
		std::fprintf(stderr, "orbelix_bench: no OpenGL device (is DISPLAY set?)\n");
		return false;
	}
	// Read before the report is printed: the figure covers creating the device and constructing
	// the application, nothing else.
	const double startMilliseconds = millisecondsSince(start);

	std::printf("Orbelix shadow test bench: benchmark\n");
	std::printf("  engine        Irrlicht %s\n", engine::getEngineVersion());
	std::printf("  OpenGL        %s, %s\n", glText(GL_RENDERER), glText(GL_VERSION));
	// hardware_concurrency() gives 0 where the number of threads cannot be determined.
	std::printf("  window        %ux%u, %u hardware threads, load average %s\n", BenchWindowSize.Width,
			BenchWindowSize.Height, std::thread::hardware_concurrency(), loadAverage().c_str());
	std::printf("  scene         %s: %u registered nodes, start-up %.0f ms\n", COrbelixShaderTest::DefaultScene,
			countRegisteredNodes(), startMilliseconds);
	std::printf("  frames        %u measured per case after %u warm-up frames, in %u alternating rounds;\n"
			"                times are medians, wall time and CPU time of all threads\n",
			m_cOptions.frames, m_cOptions.warmupFrames, m_cOptions.rounds);
	std::fflush(stdout);
	return true;
}

bool CBench::openApplication(bool stencilBuffer)
{
	// The application's device, quiet: the engine's log would break up the tables.
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_OPENGL;
	parameters.WindowSize = BenchWindowSize;
	parameters.Bits = 32;
	parameters.Stencilbuffer = stencilBuffer;
	// Vertical sync here and the application's own frame lock below are both switched off; either
	// would make a frame's time include waiting.
	parameters.Vsync = false;
	parameters.LoggingLevel = ELL_ERROR;
	m_pDevice = createDeviceEx(parameters);
	// On failure both pointers stay null, and closeApplication() then has nothing to do.
	if (!m_pDevice)
		return false;
	m_pApplication = new COrbelixShaderTest(m_pDevice);
	CBenchAccess::setFramerateLocked(*m_pApplication, false);
	return true;
}

void CBench::addGoal(const std::string& name, double value)
{
	// Figures print in the order they were added, and a repeated name gives a second line. The
	// ratios of the frame cases use -1 for a figure that could not be formed.
	m_aGoals.push_back(std::make_pair(name, value));
}

void CBench::printGoals() const
{
	if (m_aGoals.empty())
		return;
	std::printf("\nGoal figures (ratios within this run; MiB as differences)\n");
	for (const std::pair<std::string, double>& goal : m_aGoals)
		std::printf("goal %s %.3f\n", goal.first.c_str(), goal.second);
	std::fflush(stdout);
}

void CBench::printLoadAverage() const
{
	std::printf("\nLoad average at the end: %s\n", loadAverage().c_str());
}

void CBench::closeApplication()
{
	// A null device means nothing is open, so the destructor may follow an explicit close.
	if (!m_pDevice)
		return;
	// Must precede the drop, which destroys the scene manager and the camera with it.
	rememberCameraPose();
	// The engine goes first: its shader materials still refer to the
	// callback that the application's shader manager owns.
	m_pDevice->drop();
	m_pDevice = 0;
	delete m_pApplication;
	m_pApplication = 0;
}

void CBench::selectShadowMode(shaders::EShadowMode mode)
{
	COrbelixShaders* shaders = m_pApplication->getShaders();
	// The enum value doubles as the item's index in the combo box. The mode is read back because a
	// posted event does not prove that the application acted on it.
	if (!selectInPanel("rendershadows", mode) || shaders->getShadowMode() != mode)
	{
		progress("the panel did not set the shadow mode; set on the shader manager");
		shaders->setShadowMode(mode, shaders->getShadowQuality());
	}
}

void CBench::selectShadowQuality(shaders::EShadowQuality quality)
{
	COrbelixShaders* shaders = m_pApplication->getShaders();
	if (!selectInPanel("shadowquality", quality) || shaders->getShadowQuality() != quality)
	{
		progress("the panel did not set the shadow quality; set on the shader manager");
		// setShadowMode() takes mode and quality together, so the current mode is passed along to
		// leave it unchanged.
		shaders->setShadowMode(shaders->getShadowMode(), quality);
	}
}

bool CBench::clickInPanel(const c8* buttonName)
{
	gui::IGUIElement* button = findGuiElement(buttonName, gui::EGUIET_BUTTON,
			m_pDevice->getGUIEnvironment()->getRootGUIElement());
	if (!button)
		return false;

	SEvent event;
	event.EventType = EET_GUI_EVENT;
	event.GUIEvent.Caller = button;
	event.GUIEvent.Element = 0;
	event.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
	// The device hands the event on before this call returns, so the caller can look at the effect
	// at once. True means that the button was found and the event posted, no more.
	m_pDevice->postEventFromUser(event);
	return true;
}

bool CBench::selectInPanel(const c8* comboBoxName, s32 item)
{
	// As a user's choice arrives: the combo box changes its selection and
	// the change reaches the application through the device.
	gui::IGUIComboBox* comboBox = static_cast<gui::IGUIComboBox*>(findGuiElement(comboBoxName,
			gui::EGUIET_COMBO_BOX, m_pDevice->getGUIEnvironment()->getRootGUIElement()));
	// The negative test comes first and the count is cast to signed, so both bounds are compared
	// as signed numbers.
	if (!comboBox || item < 0 || item >= (s32)comboBox->getItemCount())
		return false;
	// Setting the selection from code raises no event, hence the one posted by hand below.
	comboBox->setSelected(item);

	SEvent event;
	event.EventType = EET_GUI_EVENT;
	event.GUIEvent.Caller = comboBox;
	event.GUIEvent.Element = 0;
	event.GUIEvent.EventType = gui::EGET_COMBO_BOX_CHANGED;
	m_pDevice->postEventFromUser(event);
	return true;
}

double CBench::reloadScene(const std::string& fileName)
{
	const BenchClock::time_point start = BenchClock::now();
	CBenchAccess::reloadScene(*m_pApplication, fileName.c_str());
	// Waits for the GPU work the reload queued, so that it counts in the reload's time; the extra
	// frame below is run after the clock is read and does not.
	finishGpu();
	const double milliseconds = millisecondsSince(start);
	// The reload's shadow pass runs before the new test camera exists and so
	// leaves the last shadow map bound as render target; removing that map
	// (a quality change) before a frame has bound another target crashes the
	// engine. A frame between the reload and the next change, as between a
	// user's clicks, avoids it.
	runFrames(1);
	return milliseconds;
}

void CBench::runFrames(unsigned count)
{
	for (unsigned i = 0; i < count; ++i)
		m_pApplication->run();
}

void CBench::sampleFrames(unsigned count, CTimeSeries& samples)
{
	for (unsigned i = 0; i < count; ++i)
	{
		const CStopwatch watch;
		// The frame in which the application stops is not recorded, so the series may hold fewer
		// than count samples.
		if (!m_pApplication->run())
			break;
		samples.add(watch.elapsed());
	}
}

SPassTime CBench::measureFrameTime()
{
	runFrames(m_cOptions.warmupFrames);
	CTimeSeries samples;
	sampleFrames(m_cOptions.frames, samples);
	return samples.median();
}

unsigned CBench::framesPerRound() const
{
	// Rounds up, so the rounds together never fall short of the requested frames: 50 frames in 3
	// rounds give 52 / 3 = 17 each, 51 in all. The number of rounds must not be zero.
	return (m_cOptions.frames + m_cOptions.rounds - 1) / m_cOptions.rounds;
}

bool CBench::runSteppedFrame(IFrameStepObserver& observer, EFrameComposition composition)
{
	// The program's frame is its own frame step, which tells the observer.
	if (composition == EFC_PROGRAM)
	{
		CBenchAccess::setStepObserver(*m_pApplication, &observer);
		const bool running = m_pApplication->run();
		CBenchAccess::setStepObserver(*m_pApplication, 0);
		return running;
	}

	// The scene alone: without the light views, the panel and the caption.
	observer.beginStep(EFS_EVENTS);
	const bool running = m_pDevice->run();
	observer.endStep(EFS_EVENTS);
	if (!running)
		return false;

	video::IVideoDriver* driver = m_pDevice->getVideoDriver();
	scene::ISceneManager* smgr = m_pDevice->getSceneManager();
	COrbelixShaders* shaders = m_pApplication->getShaders();

	observer.beginStep(EFS_BEGIN_SCENE);
	engine::beginScene(driver, FrameClearFlags, FrameClearColor, 1.0f, 0, video::SExposedVideoData(), 0);
	observer.endStep(EFS_BEGIN_SCENE);

	const bool shadowed = shaders->getLightCameraNear() && shaders->getLightCameraFar();
	observer.beginStep(EFS_SHADOW_MAPS);
	if (shadowed)
		shaders->renderShadowMaps();
	observer.endStep(EFS_SHADOW_MAPS);

	observer.beginStep(EFS_MAIN_DRAW);
	if (shadowed)
		shaders->applyRenderMaterials();
	smgr->drawAll();
	if (shadowed)
		shaders->restoreMaterials();
	observer.endStep(EFS_MAIN_DRAW);

	observer.beginStep(EFS_END_SCENE);
	driver->endScene();
	observer.endStep(EFS_END_SCENE);
	return true;
}

u32 CBench::countShadowMaps() const
{
	// Counts maps that exist, not those the current mode draws: after a switch from Transparent
	// Color down to Off the higher mode's maps still count.
	u32 maps = 0;
	for (int map = 0; map < shaders::ESMAP_COUNT; ++map)
	{
		if (m_pApplication->getShaders()->getShadowMap((shaders::EShadowMap)map))
			++maps;
	}
	return maps;
}

u32 CBench::countRegisteredNodes() const
{
	return (u32)m_pApplication->getShaders()->getNodes().size();
}

void CBench::rememberCameraPose()
{
	scene::ICameraSceneNode* camera = m_pApplication ? m_pApplication->getCamera() : 0;
	// Without a camera, the pose and light direction remembered earlier stay as they are.
	if (!camera)
		return;
	// The engine caches the absolute position, normally refreshed when the scene is drawn; this
	// brings it up to date with the camera's latest move.
	camera->updateAbsolutePosition();
	m_cCameraPose.position = camera->getAbsolutePosition();
	m_cCameraPose.target = camera->getTarget();
	m_cCameraPose.up = camera->getUpVector();
	m_cCameraPose.fov = camera->getFOV();
	m_cCameraPose.nearValue = camera->getNearValue();
	m_cCameraPose.farValue = camera->getFarValue();
	m_bCameraPoseKnown = true;
	m_vLightDirection = m_pApplication->getShaders()->getLightDirection();
}

void CBench::progress(const std::string& text) const
{
	// Goes to stderr, so the tables and goal lines on stdout can be redirected without it.
	std::fprintf(stderr, "[bench] %s\n", text.c_str());
}

} // end namespace bench
} // end namespace orbelix
