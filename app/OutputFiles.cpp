/*
 * Checks output paths ahead of time and writes images and texts through CReplacingFile. The checks
 * only report a problem, while a failed write also sets OutputFailed, which the program can query
 * through anyOutputFailed. Nothing here clears that flag, so one failed write marks the rest of
 * the run.
 */
#include "OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "CByteSinkWriteFile.h"
#include "CReplacingFile.h"

namespace fs = std::filesystem;

namespace
{
const char* const ProbeName = ".orbelix-write-check";
bool OutputFailed = false;

// Returns false so that a caller can set the message and leave in one statement.
bool fail(const std::string& path, const std::string& reason, std::string& error)
{
	error = path + ": " + reason;
	return false;
}

bool failWrite(const std::string& path, const std::string& reason, std::string& error)
{
	noteFailedOutput();
	return fail(path, reason, error);
}

//! A temporary file beside target, made and removed at once.
bool probeFolder(const std::string& target, const std::string& shownPath, std::string& error)
{
	CReplacingFile probe(target);
	if (!probe.isOpen())
		return fail(shownPath, probe.getError(), error);
	probe.discard("checked only");
	return true;
}
}

bool checkOutputFile(const std::string& path, std::string& error)
{
	std::error_code code;
	const fs::file_status status = fs::status(path, code);
	// A path that does not exist yet passes this test, and the probe decides whether its folder
	// takes a file.
	if (fs::exists(status) && !fs::is_regular_file(status))
		return fail(path, fs::is_directory(status) ? std::strerror(EISDIR) : "not a regular file", error);
	return probeFolder(path, path, error);
}

bool checkOutputFolder(const std::string& folder, bool make, std::string& error)
{
	std::error_code code;
	if (!fs::is_directory(folder, code))
	{
		const fs::file_status status = fs::status(folder, code);
		if (fs::exists(status))
			return fail(folder, std::strerror(ENOTDIR), error);
		if (!make)
			return fail(folder, std::strerror(ENOENT), error);
		// The folder only, never its parents: a mistyped path stays an error.
		if (!fs::create_directory(folder, code) && code)
			return fail(folder, code.message(), error);
	}
	// The probe needs a file name inside the folder, but a failure is reported under the folder's
	// own path.
	return probeFolder((fs::path(folder) / ProbeName).string(), folder, error);
}

bool writeImageFile(irr::video::IVideoDriver* driver, irr::video::IImage* image, const std::string& path,
		std::string& error)
{
	CReplacingFile file(path);
	if (file.isOpen())
	{
		// The sink carries the path because the driver picks the encoder by the file name's
		// extension; the encoded bytes go to file.
		orbelix::engine::CByteSinkWriteFile sink(path.c_str(), file);
		if (!driver->writeImageToFile(image, &sink, 0))
			file.discard("the image could not be encoded");
		else if (file.commit())
			return true;
	}
	// Reached when opening, encoding or committing fails; file holds the reason in each case.
	return failWrite(path, file.getError(), error);
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error)
{
	CReplacingFile file(path);
	// The order matters: commit runs only after the whole text was accepted, so a failed write
	// never replaces the target.
	if (file.isOpen() && file.write(text.data(), text.size()) && file.commit())
		return true;
	return failWrite(path, file.getError(), error);
}

void noteFailedOutput()
{
	OutputFailed = true;
}

bool anyOutputFailed()
{
	return OutputFailed;
}
