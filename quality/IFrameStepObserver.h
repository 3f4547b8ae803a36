// The steps of one frame of the test application, in the order its frame
// step runs them, and an observer told when each begins and ends.
#ifndef ORBELIX_BENCH_I_FRAME_STEP_OBSERVER_H
#define ORBELIX_BENCH_I_FRAME_STEP_OBSERVER_H

namespace orbelix
{
namespace bench
{

enum EFrameStep
{
	EFS_EVENTS = 0,      //!< the device's run: input and GUI events
	EFS_BEGIN_SCENE,     //!< beginScene and its clear
	EFS_LIGHT_VIEWS,     //!< the two light-perspective views
	EFS_SHADOW_MAPS,     //!< the shadow pass: light cameras fitted, maps drawn
	EFS_MAIN_DRAW,       //!< shader materials on, the scene drawn, materials back
	EFS_GUI,             //!< the control panel
	EFS_END_SCENE,       //!< endScene: the swap
	EFS_CAPTION,         //!< the frame rate in the caption and the panel
	EFS_COUNT
};

//! Short label of a step for tables.
inline const char* frameStepName(EFrameStep step)
{
	static const char* const Names[EFS_COUNT] = {
		"events (device run)", "begin scene", "light-perspective views", "shadow maps",
		"main draw", "GUI", "end scene (swap)", "frame-rate caption"
	};
	return Names[step];
}

class IFrameStepObserver
{
public:
	virtual ~IFrameStepObserver() {}
	virtual void beginStep(EFrameStep step) = 0;
	virtual void endStep(EFrameStep step) = 0;
};

} // end namespace bench
} // end namespace orbelix

#endif
