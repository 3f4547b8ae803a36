/*
 * Traces the reference for one view on a worker thread and turns it into figures and a tint
 * texture. start hands over the inputs and launches work, which fills the figures and the tint
 * pixels; update or finish then has takeResult join the thread and make the texture, so work
 * itself makes no driver calls. The inputs are the worker's until it is joined, so whatever frees
 * them joins first.
 */
#include "CErrorView.h"

#include <algorithm>
#include <cmath>

#include "RowBands.h"

using namespace irr;
using orbelix::bench::CCasterRays;
using orbelix::bench::CShadowFigures;
using orbelix::bench::SFrame;
using orbelix::bench::SModeFrames;

namespace
{
//! Differences of L - R below this stay untinted: what the frames' rounding
//! and a filter's soft edge leave.
const double TintThreshold = 0.05;
//! Opacity of the tint at the threshold and at a difference of 1; the
//! picture's textures show through even there.
const f32 MinTintAlpha = 0.3f;
const f32 MaxTintAlpha = 0.7f;
const video::SColor Darker(255, 255, 0, 0);
const video::SColor Lighter(255, 0, 96, 255);
const io::path TintName = "orbelix error view";
}

bool SErrorViewKey::operator==(const SErrorViewKey& other) const
{
	return camera == other.camera && position == other.position && target == other.target && up == other.up
			&& fov == other.fov && light == other.light && mode == other.mode && quality == other.quality
			&& builds == other.builds && screen == other.screen;
}

CErrorView::CErrorView(video::IVideoDriver* driver) :
	m_pDriver(driver),
	m_eState(EEVS_OFF),
	m_cKey(),
	m_bDone(false),
	m_bCancelled(false),
	m_iRowsDone(0),
	m_pRays(0),
	m_pShadowFigures(0),
	m_bAlphaChannel(false),
	m_cFigures(),
	m_pTint(0),
	m_fMilliseconds(0.0)
{
}

CErrorView::~CErrorView()
{
	stopWorker();
	// The driver may be gone already; the texture is its own.
}

void CErrorView::start(CCasterRays* rays, CShadowFigures* figures, const SModeFrames& frames, const SFrame& off,
		bool alphaChannel, const SErrorViewKey& key)
{
	// An earlier worker may still be using the members set below, and assigning to a std::thread
	// that is still joinable ends the program.
	stopWorker();
	m_pRays = rays;
	m_pShadowFigures = figures;
	m_cFrames = frames;
	m_cOff = off;
	m_bAlphaChannel = alphaChannel;
	m_cKey = key;
	m_bDone = false;
	m_bCancelled = false;
	m_iRowsDone = 0;
	m_eState = EEVS_COMPUTING;
	m_cStart = std::chrono::steady_clock::now();
	m_cWorker = std::thread(&CErrorView::work, this);
}

void CErrorView::work()
{
	CShadowFigures& figures = *m_pShadowFigures;
	const CCasterRays& rays = *m_pRays;
	const u32 rows = figures.getHeight();
	orbelix::bench::runOnRowBands(rows, [&](unsigned first, unsigned end) {
		// Checked as a band begins: a band under way is traced to its end, and stopWorker waits
		// for it.
		if (m_bCancelled)
			return;
		figures.traceSurfaces(rays, first, end);
		m_iRowsDone += end - first;
	});
	orbelix::bench::runOnRowBands(rows, [&](unsigned first, unsigned end) {
		if (m_bCancelled)
			return;
		figures.traceReference(rays, m_bAlphaChannel, first, end);
		m_iRowsDone += end - first;
	});
	if (!m_bCancelled)
	{
		m_cFigures = figures.measure(m_cFrames, m_cOff);
		const u32 width = figures.getWidth();
		m_aTintPixels.assign(width * rows, 0);
		for (u32 y = 0; y < rows; ++y)
		{
			for (u32 x = 0; x < width; ++x)
			{
				const double reference = figures.referenceAt(x, y);
				// A negative reference leaves the pixel at 0, fully transparent.
				if (reference >= 0.0)
					m_aTintPixels[y * width + x] = tintOf(figures.lightAt(x, y), reference).color;
			}
		}
	}
	// Set last: when update sees it, the figures and tint pixels have been written.
	m_bDone = true;
}

video::SColor CErrorView::tintOf(double light, double reference)
{
	const double difference = std::min(std::max(light, 0.0), 1.0) - reference;
	const double size = std::fabs(difference);
	if (size < TintThreshold)
		return video::SColor(0, 0, 0, 0);
	const f32 strength = (f32)((size - TintThreshold) / (1.0 - TintThreshold));
	video::SColor tint = difference < 0.0 ? Darker : Lighter;
	tint.setAlpha((u32)(255.0f * (MinTintAlpha + (MaxTintAlpha - MinTintAlpha) * strength) + 0.5f));
	return tint;
}

u32 CErrorView::getProgress() const
{
	if (m_eState != EEVS_COMPUTING)
		return 100;
	// Both passes count their rows: at height 600, 300 rows done of 1200 give 25. The share stays
	// at 99 or less until the result is taken.
	const u32 rows = m_pShadowFigures ? 2 * m_pShadowFigures->getHeight() : 0;
	return rows ? std::min(99u, 100 * m_iRowsDone / rows) : 0;
}

void CErrorView::update(const SErrorViewKey& shown)
{
	if (m_eState == EEVS_COMPUTING && m_bDone)
		takeResult();
	// Comes after the take, so a view that moved during the computation turns stale in this same
	// call.
	if (m_eState == EEVS_CURRENT && shown != m_cKey)
		m_eState = EEVS_STALE;
}

void CErrorView::finish()
{
	if (m_eState != EEVS_COMPUTING)
		return;
	// Nothing is cancelled here, so the join waits for the whole computation.
	m_cWorker.join();
	takeResult();
}

void CErrorView::takeResult()
{
	if (m_cWorker.joinable())
		m_cWorker.join();
	delete m_pRays;
	m_pRays = 0;
	const core::dimension2du size(m_pShadowFigures->getWidth(), m_pShadowFigures->getHeight());
	delete m_pShadowFigures;
	m_pShadowFigures = 0;
	m_cFrames = SModeFrames();
	m_cOff = SFrame();

	// The old tint bears the same name, so it is removed before the new one is added.
	dropTint();
	// With both flags false the image gets its own copy of the pixels, so the vector can be
	// emptied below.
	video::IImage* image = m_pDriver->createImageFromData(video::ECF_A8R8G8B8, size, m_aTintPixels.data(), false, false);
	if (image)
	{
		// One image, drawn unscaled: no mipmaps to make.
		const bool mipMaps = m_pDriver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
		m_pDriver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
		m_pTint = m_pDriver->addTexture(TintName, image);
		m_pDriver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
		image->drop();
	}
	m_aTintPixels.clear();
	m_aTintPixels.shrink_to_fit();
	m_fMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_cStart).count();
	m_eState = EEVS_CURRENT;
}

void CErrorView::turnOff()
{
	stopWorker();
	dropTint();
	m_eState = EEVS_OFF;
}

void CErrorView::stopWorker()
{
	if (m_cWorker.joinable())
	{
		m_bCancelled = true;
		m_cWorker.join();
	}
	delete m_pRays;
	m_pRays = 0;
	delete m_pShadowFigures;
	m_pShadowFigures = 0;
}

void CErrorView::dropTint()
{
	if (m_pTint)
		m_pDriver->removeTexture(m_pTint);
	m_pTint = 0;
}
