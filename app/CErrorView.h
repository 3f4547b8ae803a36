// The error view's reference and figures: the frames the program drew for
// one view go with the ray tracer to worker threads, which trace every
// pixel's surface and its hard-shadow light, measure the view's figures and
// paint a tint of where the picture differs from the reference; the frame
// loop takes the result when it is done and keeps drawing meanwhile.
#ifndef ORBELIX_C_ERROR_VIEW_H
#define ORBELIX_C_ERROR_VIEW_H

#include <atomic>
#include <chrono>
#include <irrlicht.h>
#include <thread>
#include <vector>

#include "CShadowFigures.h"

//! What a result was computed for; any change makes it stale.
struct SErrorViewKey
{
	irr::scene::ICameraSceneNode* camera;
	irr::core::vector3df position;
	irr::core::vector3df target;
	irr::core::vector3df up;
	irr::f32 fov;
	irr::core::vector3df light;
	irr::s32 mode;
	irr::s32 quality;
	//! The program builder's count of programs put in place: a reload changes it.
	irr::u32 builds;
	irr::core::dimension2du screen;

	bool operator==(const SErrorViewKey& other) const;
	bool operator!=(const SErrorViewKey& other) const { return !(*this == other); }
};

class CErrorView
{
public:
	enum EState
	{
		EEVS_OFF = 0,
		EEVS_COMPUTING,  //!< the worker threads trace the reference
		EEVS_CURRENT,    //!< tint and figures belong to the view shown
		EEVS_STALE       //!< the view changed since
	};

	explicit CErrorView(irr::video::IVideoDriver* driver);
	//! Stops the workers and lets go of the tint.
	~CErrorView();

	//! Starts the reference of the frames' view on worker threads. Takes
	//! rays and figures (made with new), which the workers use until done.
	void start(orbelix::bench::CCasterRays* rays, orbelix::bench::CShadowFigures* figures,
			const orbelix::bench::SModeFrames& frames, const orbelix::bench::SFrame& off, bool alphaChannel,
			const SErrorViewKey& key);
	//! Each frame: takes a finished result (the tint becomes a texture) and
	//! marks it stale once the view differs from the one it was made for.
	void update(const SErrorViewKey& shown);
	//! Stops the workers, drops the result.
	void turnOff();
	//! Waits for the workers and takes their result at once.
	void finish();

	EState getState() const { return m_eState; }
	//! Share of the reference traced, 0 to 100.
	irr::u32 getProgress() const;
	//! Valid once a result was taken.
	const orbelix::bench::SFigures& getFigures() const { return m_cFigures; }
	//! Red where the picture is darker than the reference, blue where it
	//! is lighter, as a screen-sized image with alpha; null without a result.
	irr::video::ITexture* getTint() const { return m_pTint; }
	//! Milliseconds from start to the result taken.
	double getMilliseconds() const { return m_fMilliseconds; }

	//! The tint of one pixel for the light term L against the reference R.
	static irr::video::SColor tintOf(double light, double reference);

private:
	CErrorView(const CErrorView&);
	CErrorView& operator=(const CErrorView&);

	//! On the worker thread: the whole computation.
	void work();
	void takeResult();
	void stopWorker();
	void dropTint();

	irr::video::IVideoDriver* m_pDriver;                // the device's
	EState m_eState;
	SErrorViewKey m_cKey;
	std::thread m_cWorker;
	std::atomic<bool> m_bDone;
	std::atomic<bool> m_bCancelled;
	std::atomic<irr::u32> m_iRowsDone;
	// The worker's, from start until it is done:
	orbelix::bench::CCasterRays* m_pRays;               // ours
	orbelix::bench::CShadowFigures* m_pShadowFigures;   // ours
	orbelix::bench::SModeFrames m_cFrames;
	orbelix::bench::SFrame m_cOff;
	bool m_bAlphaChannel;
	std::vector<irr::u32> m_aTintPixels;
	// The result:
	orbelix::bench::SFigures m_cFigures;
	irr::video::ITexture* m_pTint;                      // the driver's; removed when replaced
	std::chrono::steady_clock::time_point m_cStart;
	double m_fMilliseconds;
};

#endif
