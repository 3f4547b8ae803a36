// The shadow-mapping technique: shadow-map render targets, the two light
// cameras, the registry of shadowed materials and the per-frame shadow pass.
#ifndef ORBELIX_C_ORBELIX_SHADERS_H
#define ORBELIX_C_ORBELIX_SHADERS_H

#include <irrlicht.h>
#include <string>
#include <vector>

#include "COrbelixShaderCallback.h"
#include "CascadeRegions.h"
#include "IShadowMapObserver.h"

namespace orbelix
{
namespace shaders
{

class CCascadeSplitNode;

//! Number of shadow maps each light camera renders.
enum EShadowMode
{
	ESM_OFF = 0,
	ESM_SOLID = 1,
	ESM_SOLID_TRANSPARENT = 2,
	ESM_TRANSPARENT_COLOR = 3
};

//! Side length of every shadow map, 16384 (top) down to 512 (poor).
enum EShadowQuality
{
	ESQ_TOP = 0,
	ESQ_HIGH = 1,
	ESQ_HIMID = 2,
	ESQ_LOMID = 3,
	ESQ_LOW = 4,
	ESQ_POOR = 5
};

//! Shadow-map slots; each has a texture name prefix and a material layer.
enum EShadowMap
{
	ESMAP_NEAR_SOLID = 0,
	ESMAP_NEAR_TRANSPARENT = 1,
	ESMAP_NEAR_TCOLOR = 2,
	ESMAP_FAR_SOLID = 3,
	ESMAP_FAR_TRANSPARENT = 4,
	ESMAP_FAR_TCOLOR = 5,
	ESMAP_COUNT = 6
};

//! One registered material of a node.
struct SMaterialEntry
{
	irr::u32 materialIndex;
	irr::s32 solidMapType;
	irr::s32 transMapType;
	irr::s32 colorMapType;
	irr::s32 renderType;
	irr::s32 initialType;
};

//! One registered scene node; the scene manager owns the node.
struct SNodeEntry
{
	irr::scene::ISceneNode* node;
	bool visible;
	std::vector<SMaterialEntry> materials;
};

class COrbelixShaders
{
public:
	COrbelixShaders(irr::IrrlichtDevice* device);
	virtual ~COrbelixShaders();

	//! A quality whose maps cannot all be made (the driver refuses them, or
	//! memory runs out) keeps the last quality whose maps were made, if any:
	//! getRefusedSide then names the side that could not be made.
	void setShadowMode(EShadowMode mode, EShadowQuality quality);
	void initLightCameras();
	void addNodeMaterial(irr::scene::ISceneNode* node, irr::u32 materialIndex, irr::s32 renderMaterial);
	void clearNodes();

	irr::scene::ICameraSceneNode* getLightCameraNear() const;
	irr::scene::ICameraSceneNode* getLightCameraFar() const;
	irr::video::ITexture* getShadowMap(EShadowMap map) const;
	irr::s32 getShaderMaterial(EShaderMaterial material) const;
	irr::core::vector3df getLightDirection() const;
	void setLightDirection(const irr::core::vector3df& direction);
	//! The main draw shows the overlay instead of the lit picture (ESO_NONE: the picture).
	void setOverlay(EShadowOverlay overlay);
	EShadowOverlay getOverlay() const { return m_eOverlay; }

	//! Per frame, while both light cameras exist.
	void renderShadowMaps();
	//! Whether renderShadowMaps ends by clearing the frame buffer (to opaque
	//! black): whenever it draws maps.
	bool clearsFrameBuffer() const { return m_eDrawnMode != ESM_OFF; }
	//! Before the main draw: each registered material on its scene program
	//! for the mode and cascades (or the overlay's); nodes lying across the
	//! near map's edge are hidden and drawn in parts by the split node.
	void applyRenderMaterials();
	//! After it: the materials' own types, the nodes' own visibility.
	void restoreMaterials();
	//! Whether the main draw splits nodes across the cascades' regions
	//! (on by default; off, such a node draws whole with both cascades).
	void setSplitsAcrossCascades(bool splits) { m_bSplitsAcrossCascades = splits; }
	bool getSplitsAcrossCascades() const { return m_bSplitsAcrossCascades; }
	//! The nodes the main draw splits, between applyRenderMaterials and
	//! restoreMaterials, and the regions their parts are clipped to.
	irr::u32 getSplitNodeCount() const { return m_uSplitNodesUsed; }
	CCascadeSplitNode* getSplitNode(irr::u32 index) const { return m_vSplitNodes[index]; }
	const std::vector<SCascadeRegion>& getCascadeRegions() const { return m_vRegions; }
	//! The cascades that can shade a registered material in the main draw,
	//! from its world box in the light cameras' views as the last pass
	//! placed them (ESC_BOTH in mode Off).
	EShadowCascades findCascades(irr::scene::ISceneNode* node, irr::u32 materialIndex) const;

	//! Around the light-perspective views: the registered materials take
	//! the types the main draw gives them, as drawn without shadow lookups,
	//! with the shadow maps off layers 7 to 2 (fixed-function types combine
	//! every bound layer); afterwards their own types and the maps go back.
	void applyLightViewMaterials();
	void restoreLightViewMaterials();

	//! Builds again the programs whose files changed since they were built
	//! (all: every program), inside a round of the program builder; a
	//! program that fails stays as it was. True if any program changed.
	bool rebuildShaders(bool all);
	//! Puts back the programs the last rebuild changed, as they were
	//! before it, telling why on their files. True if any program changed.
	bool revertShaders(const std::string& why);
	//! Builds every program of the bench and keeps the files' messages;
	//! null before the first setShadowMode.
	CShaderProgramBuilder* getProgramBuilder() const { return m_pBuilder; }
	//! Tries the programs built in the builder's round (see
	//! CShaderProgramBuilder::tryRound); true if a file's text went back,
	//! and what was built from it is to be built again.
	bool tryNewPrograms();

	//! Side length in pixels of the maps of a quality (512 for unknown values).
	static irr::u32 getShadowMapSize(EShadowQuality quality);

	//! Whether the shadow pass draws a map in the current mode (which keeps
	//! the maps of higher modes, and Off all of them).
	bool drawsMap(EShadowMap map) const;
	//! Whether a map shows the scene as it is: drawn by the current mode and
	//! since the scene was loaded (a reload keeps the previous scene's maps).
	bool isMapCurrent(EShadowMap map) const;

	//! The light depths (0 to 1) a map's scene spans, for showing a depth
	//! map: X nearest the light, Y farthest.
	irr::core::vector2df getDepthWindow(EShadowMap map) const;

	//! Whether the shadow pass clears this region of a map of this side by
	//! clearing the whole map: it does where that costs less.
	static bool clearsWhole(const irr::core::recti& region, irr::s32 side);
	//! Where a map may differ from its clear colour after the last pass, in
	//! its pixels (rows from the bottom); empty before its first pass.
	irr::core::recti getMarkedRegion(EShadowMap map) const;
	//! Told around each map's casters from the next pass on; null for none.
	//! The caller owns it.
	void setMapObserver(IShadowMapObserver* observer) { m_pMapObserver = observer; }

	// Read access for tests and the benchmark.
	const std::vector<SNodeEntry>& getNodes() const { return m_vNodes; }
	COrbelixShaderCallback* getCallback() const { return m_pCallback; }
	EShadowMode getShadowMode() const { return m_eMode; }
	EShadowQuality getShadowQuality() const { return m_eQuality; }
	//! The side whose maps the last setShadowMode could not make, 0 if none.
	irr::u32 getRefusedSide() const { return m_uRefusedSide; }

private:
	COrbelixShaders(const COrbelixShaders&);
	COrbelixShaders& operator=(const COrbelixShaders&);

	// Maps and registry (COrbelixShaders.cpp).
	//! False if there was none.
	bool removeShadowMaps();
	void createShadowMaps(irr::u32 side);
	//! Every map the mode needs exists at that side.
	bool hasShadowMaps(irr::u32 side) const;
	void bindShadowMaps(irr::video::SMaterial& material) const;
	void bindRegisteredShadowMaps();
	EShadowMode findDrawableMode() const;
	//! The programs every registered material type can be drawn with in
	//! the drawn mode and overlay, where they were never tried.
	void buildVariantsInUse();
	SNodeEntry* findNode(irr::scene::ISceneNode* node);
	//! Registered types that a rebuild changed take their new values.
	void retypeMaterials(const COrbelixShaderCallback::TRetypes& retypes);

	// The main draw's materials (COrbelixMainDraw.cpp).
	//! Detaches the split nodes; true if this frame may split nodes.
	bool beginSplit();
	//! Hands a node over to a split node where that saves lookups.
	void splitAcrossCascades(SNodeEntry& entry);
	//! Takes the split nodes out of the scene, each drawing nothing.
	void detachSplitNodes();

	// The shadow pass (COrbelixShadowPass.cpp).
	void updateLightCamera(irr::scene::ICameraSceneNode* lightCamera, irr::f32 range);
	void renderCascade(irr::s32 pass, irr::scene::ICameraSceneNode* lightCamera, EShadowMap solidMap);
	void renderMap(EShadowMap map, irr::video::SColor clearColor, irr::s32 SMaterialEntry::*mapType);
	void findNodesInView(const irr::scene::ICameraSceneNode* lightCamera, irr::s32 side);
	irr::core::recti findCasters();
	bool drawsInto(const SNodeEntry& entry) const;
	void showRegisteredNodes();
	void setMaterialTypes(irr::s32 SMaterialEntry::*type);

	//! Left-handed orthographic light projection over the light depth range.
	static irr::core::matrix4 buildLightProjection(irr::f32 width, irr::f32 height);

	irr::IrrlichtDevice* m_pDevice;                // the application's, not grabbed
	irr::video::IVideoDriver* m_pDriver;           // the device's
	irr::scene::ISceneManager* m_pSmgr;            // the device's
	irr::scene::ICameraSceneNode* m_pLightCamNear; // the scene manager's
	irr::scene::ICameraSceneNode* m_pLightCamFar;  // the scene manager's
	irr::scene::ICameraSceneNode* m_pActiveCamera; // the viewer, during a shadow pass only
	irr::video::ITexture* m_aShadowMaps[ESMAP_COUNT]; // the driver's
	COrbelixShaderCallback* m_pCallback;           // ours: the one reference we hold
	IShadowMapObserver* m_pMapObserver;            // the caller's; null for none
	CShaderProgramBuilder* m_pBuilder;             // ours
	//! The regions of the current main draw.
	std::vector<SCascadeRegion> m_vRegions;
	//! Ours: one reference each; the scene's root holds one more while a
	//! node is attached, for the main draw. The first m_uSplitNodesUsed are.
	std::vector<CCascadeSplitNode*> m_vSplitNodes;
	irr::u32 m_uSplitNodesUsed;
	bool m_bSplitsAcrossCascades;
	//! User clip planes the driver offers.
	irr::u32 m_uClipPlanes;
	EShadowMode m_eMode;
	//! m_eMode, or lower where the driver refused a map the mode needs: the
	//! pass draws and the programs sample only maps that exist.
	EShadowMode m_eDrawnMode;
	EShadowQuality m_eQuality;
	irr::u32 m_uRefusedSide;
	//! The last quality whose maps were all made, for a mode that draws maps.
	EShadowQuality m_eMadeQuality;
	bool m_bMadeQualityKnown;
	EShadowOverlay m_eOverlay;
	irr::core::vector3df m_vLightDir;
	std::vector<SNodeEntry> m_vNodes;
	//! Per map: where it may differ from its clear colour, in its pixels
	//! (rows from the bottom); valid once the map was cleared after it was
	//! made. Only that and the new casters' footprint need clearing.
	irr::core::recti m_aMarked[ESMAP_COUNT];
	bool m_abMarkedKnown[ESMAP_COUNT];
	//! Per map: drawn since the scene was loaded.
	bool m_abDrawn[ESMAP_COUNT];
	//! Per registered node, during a cascade: its world box reaches into the
	//! light camera's view, the map pixels it can cover, and whether it draws
	//! into the map being drawn.
	std::vector<char> m_abNodeInView;
	std::vector<irr::core::recti> m_aNodeFootprints;
	std::vector<char> m_abNodeCasts;
	irr::f32 m_fNearRange;
	irr::f32 m_fFarRange;
};

} // end namespace shaders
} // end namespace orbelix

#endif
