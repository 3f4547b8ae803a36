// The bench's Windows executable as Windows sees it: a console program whose
// manifest declares per-monitor DPI awareness and the invoker's privileges.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestDevices.h"

namespace
{
const wchar_t* const WindowsSettings2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const wchar_t* const WindowsSettings2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
const WORD ManifestResourceId = 1; // CREATEPROCESS_MANIFEST_RESOURCE_ID
const WORD ManifestResourceType = 24; // RT_MANIFEST

std::wstring benchExecutable()
{
	return std::filesystem::path(buildTimePath(ORBELIX_BENCH_EXECUTABLE)).wstring();
}

//! The text of the executable's manifest resource; empty without one.
std::string readManifestResource(const std::wstring& file)
{
	HMODULE module = LoadLibraryExW(file.c_str(), 0, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
	if (!module)
		return std::string();
	std::string text;
	HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(ManifestResourceId), MAKEINTRESOURCEW(ManifestResourceType));
	if (resource)
	{
		const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
		if (bytes)
			text.assign(bytes, SizeofResource(module, resource));
	}
	FreeLibrary(module);
	return text;
}

//! The subsystem field of the executable's PE header; 0 if unreadable.
WORD readSubsystem(const std::wstring& file)
{
	std::ifstream in(std::filesystem::path(file), std::ios::binary);
	IMAGE_DOS_HEADER dos = {};
	IMAGE_NT_HEADERS64 nt = {};
	if (!in.read(reinterpret_cast<char*>(&dos), sizeof(dos)) || dos.e_magic != IMAGE_DOS_SIGNATURE)
		return 0;
	if (!in.seekg(dos.e_lfanew) || !in.read(reinterpret_cast<char*>(&nt), sizeof(nt)) || nt.Signature != IMAGE_NT_SIGNATURE)
		return 0;
	return nt.OptionalHeader.Subsystem;
}

//! The activation context that Windows builds from the executable's
//! manifest when it starts the program: its own parser reads the settings.
class CManifestContext
{
public:
	explicit CManifestContext(const std::wstring& file)
	{
		ACTCTXW request = {};
		request.cbSize = sizeof(request);
		request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
		request.lpSource = file.c_str();
		request.lpResourceName = MAKEINTRESOURCEW(ManifestResourceId);
		m_pContext = CreateActCtxW(&request);
	}
	~CManifestContext()
	{
		if (valid())
			ReleaseActCtx(m_pContext);
	}
	CManifestContext(const CManifestContext&) = delete;
	CManifestContext& operator=(const CManifestContext&) = delete;

	bool valid() const { return m_pContext != INVALID_HANDLE_VALUE; }

	//! A windowsSettings value; empty if the manifest does not set it.
	std::wstring setting(const wchar_t* nameSpace, const wchar_t* name) const
	{
		wchar_t value[256] = {};
		SIZE_T written = 0;
		if (!QueryActCtxSettingsW(0, m_pContext, nameSpace, name, value, sizeof(value) / sizeof(value[0]), &written))
			return std::wstring();
		return value;
	}

	bool runLevel(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION& info) const
	{
		return QueryActCtxW(0, m_pContext, 0, RunlevelInformationInActivationContext, &info, sizeof(info), 0) != FALSE;
	}

private:
	HANDLE m_pContext;
};
}

TEST(WindowsExecutable, IsAConsoleProgram)
{
	EXPECT_EQ(readSubsystem(benchExecutable()), IMAGE_SUBSYSTEM_WINDOWS_CUI)
			<< "standard output must reach the console it was started from";
}

TEST(WindowsExecutable, ManifestDeclaresPerMonitorDpiAwarenessAndTheInvokersPrivileges)
{
	const std::wstring file = benchExecutable();
	ASSERT_FALSE(readManifestResource(file).empty()) << "no manifest resource in the executable";

	const CManifestContext manifest(file);
	ASSERT_TRUE(manifest.valid()) << "Windows rejects the manifest (error " << GetLastError() << ")";
	EXPECT_EQ(manifest.setting(WindowsSettings2005, L"dpiAware"), L"true/pm");
	EXPECT_EQ(manifest.setting(WindowsSettings2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");

	ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {};
	ASSERT_TRUE(manifest.runLevel(runLevel));
	EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
	EXPECT_EQ(runLevel.UiAccess, 0u);
}
