// A fifo where the bench expects a file: opening it for reading waited for a
// writer that never came, and the window froze. The engine now refuses it
// like a missing file. Linux only: Windows has no fifos in its folders.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "NotAFileCases.h"
#include "TestDevices.h"

namespace
{
class DataFifo : public OpenGLTest, public ::testing::WithParamInterface<not_a_file::SCase>
{
};
}

TEST_P(DataFifo, IsRefusedLikeAMissingFile)
{
	not_a_file::runCase(m_pDevice, GetParam(), "fifo", [](const std::string& path) {
		return mkfifo(path.c_str(), 0600) == 0;
	});
}

INSTANTIATE_TEST_SUITE_P(Data, DataFifo, ::testing::ValuesIn(not_a_file::Cases),
		[](const ::testing::TestParamInfo<not_a_file::SCase>& info) { return std::string(info.param.name); });
