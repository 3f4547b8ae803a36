// The shader constant callback: which uniforms each group of materials gets,
// with which setter and which values. The callback is called directly with a
// recording stand-in for the engine's material renderer services, outside
// any draw: with no shader program bound, every name counts as declared. The
// OpenGL driver keeps real transforms, which the null driver does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "COrbelixShaderCallback.h"
#include "OrbelixEngine.h"
#include "TestDevices.h"

using namespace irr;
using orbelix::shaders::COrbelixShaderCallback;

namespace
{
//! One uniform as the callback set it.
struct SUniformCall
{
	// Name as the callback gave it. Under the index-based interface it is looked up again from the
	// id.
	std::string name;
	// True for the vertex-stage setters, false for the pixel-stage ones.
	bool vertex;
	// The overload that was called fills either floats or ints, and the other stays empty. A value
	// sent with the wrong type therefore shows up as an empty vector in the comparison.
	std::vector<f32> floats;
	std::vector<s32> ints;
};

// Keeps the named float and s32 constants in the order they are set, whichever engine interface is
// compiled in. Both branches below end in record(), so the tests need no version switch of their
// own.
class CRecordingServices : public video::IMaterialRendererServices
{
public:
	explicit CRecordingServices(video::IVideoDriver* driver) : m_pDriver(driver) {}

	std::vector<SUniformCall> m_aCalls;

	// Returns the first call with this name, or null if it was never set. The pointer goes into
	// m_aCalls, so another recorded call may invalidate it.
	const SUniformCall* find(const std::string& name) const
	{
		for (const SUniformCall& call : m_aCalls)
			if (call.name == name)
				return &call;
		return nullptr;
	}

	// Keeps call order and duplicates. Comparing the result with a list thus checks that each
	// uniform is set exactly once and in that order, not merely that it is present.
	std::vector<std::string> names() const
	{
		std::vector<std::string> result;
		for (const SUniformCall& call : m_aCalls)
			result.push_back(call.name);
		return result;
	}

	virtual void setBasicRenderStates(const video::SMaterial&, const video::SMaterial&, bool) {}
	virtual video::IVideoDriver* getVideoDriver() { return m_pDriver; }

#if ORBELIX_IRRLICHT_1_9
	// This interface asks for an id first and then sets by id. Both stages draw their ids from one
	// table, so the setters can turn an index back into its name.
	virtual s32 getVertexShaderConstantID(const c8* name) { return idOf(name); }
	virtual s32 getPixelShaderConstantID(const c8* name) { return idOf(name); }
	// Setters by register carry no name, so they are accepted and not recorded.
	virtual void setVertexShaderConstant(const f32*, s32, s32) {}
	virtual void setPixelShaderConstant(const f32*, s32, s32) {}
	virtual bool setVertexShaderConstant(s32 index, const f32* floats, int count) { return record(m_aIds[index], true, floats, 0, count); }
	virtual bool setVertexShaderConstant(s32 index, const s32* ints, int count) { return record(m_aIds[index], true, 0, ints, count); }
	// Unsigned values are refused and leave no record. A uniform sent this way would be missing
	// from names() and fail the list comparison.
	virtual bool setVertexShaderConstant(s32, const u32*, int) { return false; }
	virtual bool setPixelShaderConstant(s32 index, const f32* floats, int count) { return record(m_aIds[index], false, floats, 0, count); }
	virtual bool setPixelShaderConstant(s32 index, const s32* ints, int count) { return record(m_aIds[index], false, 0, ints, count); }
	virtual bool setPixelShaderConstant(s32, const u32*, int) { return false; }
#else
	// This interface passes the name with every value, so no id table is needed.
	virtual bool setVertexShaderConstant(const c8* name, const f32* floats, int count) { return record(name, true, floats, 0, count); }
	virtual bool setVertexShaderConstant(const c8*, const bool*, int) { return false; }
	virtual bool setVertexShaderConstant(const c8* name, const s32* ints, int count) { return record(name, true, 0, ints, count); }
	virtual void setVertexShaderConstant(const f32*, s32, s32) {}
	virtual bool setPixelShaderConstant(const c8* name, const f32* floats, int count) { return record(name, false, floats, 0, count); }
	virtual bool setPixelShaderConstant(const c8*, const bool*, int) { return false; }
	virtual bool setPixelShaderConstant(const c8* name, const s32* ints, int count) { return record(name, false, 0, ints, count); }
	virtual void setPixelShaderConstant(const f32*, s32, s32) {}
#endif

private:
	// Copies the values, since the pointers belong to the caller and may not outlive the call. The
	// count is in elements: a matrix arrives as 16 floats, a single sampler unit as one int.
	// Returning true tells the callback that the uniform was found.
	bool record(const std::string& name, bool vertex, const f32* floats, const s32* ints, int count)
	{
		SUniformCall call;
		call.name = name;
		call.vertex = vertex;
		if (floats)
			call.floats.assign(floats, floats + count);
		if (ints)
			call.ints.assign(ints, ints + count);
		m_aCalls.push_back(call);
		return true;
	}

#if ORBELIX_IRRLICHT_1_9
	// Gives a name the same id each time. The first name asked for gets 0, the next new one 1, and
	// asking for the first again returns 0. An unknown name is added rather than answered with -1,
	// so every uniform counts as present.
	s32 idOf(const c8* name)
	{
		for (size_t i = 0; i < m_aIds.size(); ++i)
			if (m_aIds[i] == name)
				return static_cast<s32>(i);
		m_aIds.push_back(name);
		return static_cast<s32>(m_aIds.size() - 1);
	}
	// Only ever appended to, because an id is a position in this list and must stay valid between
	// lookup and setting.
	std::vector<std::string> m_aIds;
#endif

	// Borrowed: neither grabbed nor dropped here.
	video::IVideoDriver* m_pDriver;
};

// Takes the result of find() directly, so a uniform that was never set fails here instead of being
// dereferenced. The ASSERTs leave only this helper; the calling test goes on.
void expectMatrix(const SUniformCall* call, const core::matrix4& expected)
{
	ASSERT_NE(call, nullptr);
	ASSERT_EQ(call->floats.size(), 16u) << call->name;
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(call->floats[i], expected[i], 1e-5f) << call->name << " element " << i;
}

// Listed in the order the callback sets them, since the tests compare whole lists.
const std::vector<std::string> LightUniforms = {
	"mLightMatrix", "mLightMatrixFar", "mWorld", "fMaxDepth", "iRttSize", "iShadowMode"
};
// Begins with the same six names as LightUniforms, followed by what only the colour and render
// groups receive.
const std::vector<std::string> AllUniforms = {
	"mLightMatrix", "mLightMatrixFar", "mWorld", "fMaxDepth", "iRttSize", "iShadowMode",
	"mWorldViewProj", "tTexture1", "tTexture2", "tTexture3",
	"tShadow1", "tShadow2", "tShadow3", "tShadow4", "tShadow5", "tShadow6",
	"vLight", "iNoTextures"
};

//! A world transform, view and projection on the driver, and two light
//! cameras with distinct poses.
class ShaderCallbackTest : public OpenGLTest
{
protected:
	virtual void SetUp()
	{
		OpenGLTest::SetUp();
		// A fatal failure here ends SetUp before the driver is used, and the test framework then
		// skips the test body.
		ASSERT_NE(m_pDevice, nullptr);
		// Setting the rotation writes only the upper 3x3 part, so the translation set before it
		// survives. Uneven values on every axis make a swapped or transposed product visible.
		m_cWorld.setTranslation(core::vector3df(3, -2, 7));
		m_cWorld.setRotationDegrees(core::vector3df(10, 20, 30));
		m_cView.buildCameraLookAtMatrixLH(core::vector3df(0, 50, -80), core::vector3df(0, 0, 0), core::vector3df(0, 1, 0));
		m_cProjection.buildProjectionMatrixPerspectiveFovLH(1.2f, 4.0f / 3.0f, 1.0f, 3000.0f);
		m_pDriver->setTransform(video::ETS_WORLD, m_cWorld);
		m_pDriver->setTransform(video::ETS_VIEW, m_cView);
		m_pDriver->setTransform(video::ETS_PROJECTION, m_cProjection);

		// The last argument keeps the camera from becoming the scene's active one.
		m_pNear = m_pSmgr->addCameraSceneNode(0, core::vector3df(10, 100, -20), core::vector3df(4, 20, 0), -1, false);
		m_pFar = m_pSmgr->addCameraSceneNode(0, core::vector3df(-50, 400, 30), core::vector3df(0, 0, 60), -1, false);
		core::matrix4 nearProjection, farProjection;
		// The two volumes share their depth range but differ in width and height, so a near matrix
		// passed where the far one belongs cannot go unnoticed.
		nearProjection.buildProjectionMatrixOrthoLH(300, 250, 5, 2000);
		farProjection.buildProjectionMatrixOrthoLH(1800, 1500, 5, 2000);
		m_pNear->setProjectionMatrix(nearProjection, true);
		m_pFar->setProjectionMatrix(farProjection, true);
		// No frame is drawn in these tests, so the absolute positions the light direction is
		// computed from are brought up to date by hand.
		m_pNear->updateAbsolutePosition();
		m_pFar->updateAbsolutePosition();
	}

	// The expected value of a light uniform. The rightmost factor applies first: world, then the
	// light camera's view, then its projection. It uses the world transform from SetUp, so a test
	// that sets another one on the driver cannot use it.
	core::matrix4 lightMatrix(scene::ICameraSceneNode* camera) const
	{
		orbelix::engine::updateMatrices(camera);
		return camera->getProjectionMatrix() * camera->getViewMatrix() * m_cWorld;
	}

	// Starts a fresh recorder for each call, so the result holds the uniforms of exactly one
	// OnSetConstants.
	CRecordingServices record(COrbelixShaderCallback& callback, s32 userData)
	{
		CRecordingServices services(m_pDriver);
		callback.OnSetConstants(&services, userData);
		return services;
	}

	core::matrix4 m_cWorld, m_cView, m_cProjection;
	// The scene manager owns both cameras, so the tests do not drop them.
	scene::ICameraSceneNode* m_pNear = nullptr;
	scene::ICameraSceneNode* m_pFar = nullptr;
};
} // end anonymous namespace

TEST_F(ShaderCallbackTest, DepthGroupGetsTheSixLightUniforms)
{
	COrbelixShaderCallback* callback = new COrbelixShaderCallback(m_pDriver, 1024);
	callback->setShadowMode(2);
	callback->captureNearCamera(m_pNear);
	callback->captureFarCamera(m_pFar);

	for (s32 userData : { 4, 5 })
	{
		SCOPED_TRACE(userData);
		for (s32 pass : { 0, 1 })
		{
			SCOPED_TRACE(pass);
			callback->setRenderPass(pass);
			const CRecordingServices services = record(*callback, userData);

			EXPECT_EQ(services.names(), LightUniforms);
			// Matches LightUniforms by position: mWorld (index 2) and iRttSize (index 4) go
			// through the vertex setter, the other four through the pixel setter.
			const std::vector<bool> vertexSetter = { false, false, true, false, true, false };
			// Bounded by both sizes, because the name check above does not stop the test and the
			// record may be shorter than expected.
			for (size_t i = 0; i < services.m_aCalls.size() && i < vertexSetter.size(); ++i)
				EXPECT_EQ(services.m_aCalls[i].vertex, vertexSetter[i]) << services.m_aCalls[i].name;

			// While the far maps are drawn the depth programs place vertices with the far camera.
			expectMatrix(services.find("mLightMatrix"), lightMatrix(pass == 1 ? m_pFar : m_pNear));
			expectMatrix(services.find("mLightMatrixFar"), lightMatrix(m_pFar));
			expectMatrix(services.find("mWorld"), m_cWorld);
			EXPECT_EQ(services.find("fMaxDepth")->floats, std::vector<f32>{ 2000.0f });
			EXPECT_EQ(services.find("iRttSize")->ints, std::vector<s32>{ 1024 });
			EXPECT_EQ(services.find("iShadowMode")->ints, std::vector<s32>{ 2 });
		}
	}
	// The callback is reference counted and was created with new, so drop() releases it.
	callback->drop();
}

TEST_F(ShaderCallbackTest, ColourAndRenderGroupsGetEveryUniform)
{
	// The textures field is the expected iNoTextures: values 0, 1 and 2 of userData give 1, 2 and
	// 3, and the others here give 1.
	struct SCase { s32 userData; s32 textures; };
	const SCase cases[] = {
		{ 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 1 }, // the solid and transparent scene materials
		{ 6, 1 },                               // transparent colour
		{ 7, 1 },                               // the depth program with the full set
	};

	COrbelixShaderCallback* callback = new COrbelixShaderCallback(m_pDriver, 512);
	callback->setShadowMode(3);
	callback->captureNearCamera(m_pNear);
	callback->captureFarCamera(m_pFar);
	// Replaces the 512 from the constructor. The expected iRttSize of 2048 shows that the later
	// value is the one sent.
	callback->setRttSize(2048);
	// Points from the target back to the camera: (10, 100, -20) minus (4, 20, 0) is (6, 80, -20),
	// which normalises to about (0.073, 0.968, -0.242).
	core::vector3df towardsLight = m_pNear->getAbsolutePosition() - m_pNear->getTarget();
	towardsLight.normalize();

	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.userData);
		const CRecordingServices services = record(*callback, c.userData);

		EXPECT_EQ(services.names(), AllUniforms);
		expectMatrix(services.find("mLightMatrix"), lightMatrix(m_pNear));
		expectMatrix(services.find("mLightMatrixFar"), lightMatrix(m_pFar));
		expectMatrix(services.find("mWorldViewProj"), m_cProjection * m_cView * m_cWorld);
		EXPECT_TRUE(services.find("mWorldViewProj")->vertex);
		EXPECT_EQ(services.find("iRttSize")->ints, std::vector<s32>{ 2048 });
		EXPECT_EQ(services.find("iShadowMode")->ints, std::vector<s32>{ 3 });

		const char* units[] = { "tTexture1", "tTexture2", "tTexture3", "tShadow1", "tShadow2", "tShadow3",
			"tShadow4", "tShadow5", "tShadow6" };
		// The shadow samplers count down from unit 7 while the textures count up from 0. They meet
		// at unit 2, which tTexture3 and tShadow6 share, so a material cannot have both a third
		// texture and the sixth map bound.
		const s32 expectedUnits[] = { 0, 1, 2, 7, 6, 5, 4, 3, 2 };
		for (int i = 0; i < 9; ++i)
		{
			EXPECT_EQ(services.find(units[i])->ints, std::vector<s32>{ expectedUnits[i] }) << units[i];
			EXPECT_FALSE(services.find(units[i])->vertex) << units[i];
		}

		const std::vector<f32>& light = services.find("vLight")->floats;
		ASSERT_EQ(light.size(), 3u);
		EXPECT_NEAR(light[0], towardsLight.X, 1e-6f);
		EXPECT_NEAR(light[1], towardsLight.Y, 1e-6f);
		EXPECT_NEAR(light[2], towardsLight.Z, 1e-6f);
		EXPECT_EQ(services.find("iNoTextures")->ints, std::vector<s32>{ c.textures });
	}
	callback->drop();
}

TEST_F(ShaderCallbackTest, BeforeAnyCaptureTheLightMatricesAreTheWorldAndTheLightIsZero)
{
	COrbelixShaderCallback* callback = new COrbelixShaderCallback(m_pDriver, 2048);
	const CRecordingServices services = record(*callback, 0);

	// With no camera captured, the light's part of the product acts as the identity and only the
	// world transform is left.
	expectMatrix(services.find("mLightMatrix"), m_cWorld);
	expectMatrix(services.find("mLightMatrixFar"), m_cWorld);
	EXPECT_EQ(services.find("vLight")->floats, std::vector<f32>({ 0.0f, 0.0f, 0.0f }));
	EXPECT_EQ(services.find("iShadowMode")->ints, std::vector<s32>{ 0 });
	EXPECT_EQ(callback->getRenderPass(), 0);
	callback->drop();
}

TEST_F(ShaderCallbackTest, CapturesTakeOnlyCamerasAndTheFarOneLeavesTheLight)
{
	COrbelixShaderCallback* callback = new COrbelixShaderCallback(m_pDriver, 2048);

	// Not a camera: ignored.
	scene::ISceneNode* empty = m_pSmgr->addEmptySceneNode();
	callback->captureNearCamera(reinterpret_cast<scene::ICameraSceneNode*>(empty));
	EXPECT_EQ(callback->getLight(), core::vector3df(0, 0, 0));

	// The far camera is captured while the light is still zero; after a near capture, a light that
	// merely stayed the same would be harder to tell from one set again.
	callback->captureFarCamera(m_pFar);
	EXPECT_EQ(callback->getLight(), core::vector3df(0, 0, 0));
	expectMatrix(record(*callback, 0).find("mLightMatrixFar"), lightMatrix(m_pFar));

	callback->captureNearCamera(m_pNear);
	core::vector3df expected = m_pNear->getAbsolutePosition() - m_pNear->getTarget();
	expected.normalize();
	EXPECT_TRUE(callback->getLight().equals(expected));

	// A camera standing on its target gives no direction rather than NaN.
	scene::ICameraSceneNode* still = m_pSmgr->addCameraSceneNode(0, core::vector3df(1, 2, 3), core::vector3df(1, 2, 3), -1, false);
	// Comes after a capture that gave a real direction, so the zero shows that the old light is
	// replaced and not kept. Position minus target is the zero vector here, which normalising
	// leaves at zero.
	callback->captureNearCamera(still);
	EXPECT_EQ(callback->getLight(), core::vector3df(0, 0, 0));
	callback->drop();
}

TEST_F(ShaderCallbackTest, ScenesDrawEachModeBelowTheTopWithItsOwnProgram)
{
	using orbelix::shaders::EShaderMaterial;
	COrbelixShaderCallback* callback = new COrbelixShaderCallback(m_pDriver, 1024);
	orbelix::shaders::CShaderProgramBuilder builder(m_pDevice);
	builder.beginRound();
	callback->createMaterials(builder);
	callback->describeVariants(builder);

	// Walks the scene materials by enum value, which relies on them being consecutive from
	// ESHM_SOLID_ONE_TEXTURE to ESHM_TRANSPARENT.
	for (s32 material = orbelix::shaders::ESHM_SOLID_ONE_TEXTURE; material <= orbelix::shaders::ESHM_TRANSPARENT; ++material)
	{
		SCOPED_TRACE(material);
		const s32 named = callback->getMaterial(static_cast<EShaderMaterial>(material));
		ASSERT_NE(named, -1);
		// Until a type is drawn in a mode, it has no program of its own for it.
		EXPECT_EQ(callback->getDrawnMaterial(named, 1), named);
		// The top mode, 3, is requested as well, although the check after the loop expects it to
		// go on drawing with the named program.
		for (s32 mode = 0; mode <= 3; ++mode)
			callback->buildVariants(builder, named, mode, orbelix::shaders::ESO_NONE);
		std::vector<s32> drawn;
		for (s32 mode = 0; mode < 3; ++mode)
		{
			drawn.push_back(callback->getDrawnMaterial(named, mode));
			EXPECT_NE(drawn.back(), named) << mode;
			// The driver returns null for a type it does not know, so this shows that the id
			// belongs to a registered material.
			EXPECT_NE(m_pDriver->getMaterialRenderer(drawn.back()), nullptr) << mode;
		}
		// Compares each pair, as two modes sharing one program would still pass the checks against
		// the named one.
		EXPECT_TRUE(drawn[0] != drawn[1] && drawn[1] != drawn[2] && drawn[0] != drawn[2]);
		EXPECT_EQ(callback->getDrawnMaterial(named, 3), named);
	}
	builder.endRound();
	// Other types, the shadow-pass programs among them, are drawn as they are.
	const s32 depth = callback->getMaterial(orbelix::shaders::ESHM_DEPTH);
	EXPECT_EQ(callback->getDrawnMaterial(depth, 0), depth);
	EXPECT_EQ(callback->getDrawnMaterial(video::EMT_SOLID, 1), video::EMT_SOLID);
	callback->drop();
}

TEST_F(ShaderCallbackTest, ModeProgramsThatFailToBuildLeaveTheNamedPrograms)
{
	using orbelix::shaders::EShaderMaterial;
	COrbelixShaderCallback* callback = new COrbelixShaderCallback(m_pDriver, 1024);
	orbelix::shaders::CShaderProgramBuilder builder(m_pDevice);
	// The named programs are built in a round of their own, from the real shader folder, so they
	// exist before the mode programs fail.
	builder.beginRound();
	callback->createMaterials(builder);
	builder.endRound();

	// The mode programs are read from a folder whose fragment stage does not compile.
	const std::filesystem::path folder = "broken-mode-programs";
	std::filesystem::create_directories(folder / "data" / "shaders");
	// The vertex stage is the real one, so only the fragment stage can make the build fail.
	// Overwriting lets the test run again over a folder left by an earlier run.
	std::filesystem::copy_file("data/shaders/orbelix_shader_solid.vert", folder / "data" / "shaders" / "orbelix_shader_solid.vert",
			std::filesystem::copy_options::overwrite_existing);
	// The temporary stream closes at the end of the statement, so the file is complete before a
	// builder reads it.
	std::ofstream(folder / "data" / "shaders" / "orbelix_shader_solid.frag")
			<< "#version 120\nvoid main() { gl_FragColor = undeclaredColour; }\n";
	io::IFileSystem* fileSystem = m_pDevice->getFileSystem();
	// Copied before the change, since it is the only way back to the folder that the relative
	// shader paths start from.
	const io::path home = fileSystem->getWorkingDirectory();
	ASSERT_TRUE(fileSystem->changeWorkingDirectoryTo(folder.string().c_str()));
	// A builder reads a file where it first found it: one of the folder's own.
	orbelix::shaders::CShaderProgramBuilder brokenFolderBuilder(m_pDevice);
	brokenFolderBuilder.beginRound();
	callback->describeVariants(brokenFolderBuilder);
	for (s32 material = orbelix::shaders::ESHM_SOLID_ONE_TEXTURE; material <= orbelix::shaders::ESHM_TRANSPARENT; ++material)
		for (s32 mode = 0; mode <= 3; ++mode)
			callback->buildVariants(brokenFolderBuilder, callback->getMaterial(static_cast<EShaderMaterial>(material)), mode,
					orbelix::shaders::ESO_CASCADES);
	brokenFolderBuilder.endRound();
	// Restored before the checks below, because a failing ASSERT leaves the test at once and later
	// tests in the process would then look for their data in the wrong folder.
	fileSystem->changeWorkingDirectoryTo(home);

	for (s32 material = orbelix::shaders::ESHM_SOLID_ONE_TEXTURE; material <= orbelix::shaders::ESHM_TRANSPARENT; ++material)
	{
		const s32 named = callback->getMaterial(static_cast<EShaderMaterial>(material));
		ASSERT_NE(named, -1);
		for (s32 mode = 0; mode <= 3; ++mode)
		{
			// A failed build must yield the named type itself and not -1, since the result is used
			// as a material type for drawing.
			EXPECT_EQ(callback->getDrawnMaterial(named, mode), named) << material << " in mode " << mode;
			// The near-cascade lookup has to fall back in the same way as the one without a
			// cascade argument.
			EXPECT_EQ(callback->getDrawnMaterial(named, mode, orbelix::shaders::ESC_NEAR), named) << material << " in mode " << mode;
		}
		EXPECT_EQ(callback->getOverlayMaterial(named, orbelix::shaders::ESO_CASCADES), named) << material;
	}
	callback->drop();
}
