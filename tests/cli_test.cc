// The headless front end, run as a real program copied beside a data root of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/test_support.h"

namespace orvanta {
namespace {

using testing::FakeInstall;
using testing::ReadFile;
using testing::WriteFile;

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    std::filesystem::create_directories(install_.program() / "QuillterraData/DATAS");
    std::filesystem::copy_file(ORVANTA_CLI, install_.program() / "orvanta-cli");
  }

  // Runs the copied tool in `folder` with the arguments, which hold no shell specials.
  CliRun RunCli(const std::string& arguments, const std::filesystem::path& folder) {
    const std::filesystem::path out = install_.program() / "out.txt";
    const std::filesystem::path err = install_.program() / "err.txt";
    const std::string command = "cd '" + folder.string() + "' && PATH=/nonexistent '" +
                                (install_.program() / "orvanta-cli").string() + "' " + arguments +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }

  FakeInstall install_;
};

TEST_F(CliTest, SwapsIntoSlotZeroAndReportsEachCommand) {
  install_.AddRole("p3", /*with_portrait=*/true);
  install_.AddRole("x9");
  install_.AddSlot("p0");
  std::string table;
  for (int i = 1; i <= 20; ++i) table += "entry " + std::to_string(i) + "\r\n";
  WriteFile(install_.game() / "MGStringTable.ini", table);
  WriteFile(install_.game() / "image/P001.JPG", "old");

  // x9 has models but no name: the name of p3 stays the one written.
  const CliRun run = RunCli("p3 0 x9 0 nosuchrole 4", install_.game());

  EXPECT_EQ(run.out, "更新成功\n更新成功\n程序已中断\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p0.POS"), "x9.POS");
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p0_800.skc"), "x9_800.skc");
  const std::string entry_17 = "16 \xd2\xb9\xc3\xa8\xd7\xd3 \r\n";  // "16 夜猫子 " in GBK.
  EXPECT_EQ(
      ReadFile(install_.game() / "MGStringTable.ini"),
      table.substr(0, table.find("entry 17")) + entry_17 + "entry 18\r\nentry 19\r\nentry 20\r\n");
  EXPECT_FALSE(std::filesystem::exists(install_.game() / "image/P001.JPG"));  // x9 has none.
  EXPECT_FALSE(std::filesystem::exists(install_.game() / "pmodel/p4.POS"));
}

TEST_F(CliTest, ReportsWhatItCannotDoAndGoesOn) {
  install_.AddRole("p40");
  // No viewer on the PATH: the roles file cannot be opened, the next command still runs.
  const CliRun run = RunCli("bzwj - p40 7", install_.game());
  EXPECT_EQ(run.out, "无法启动程序：notepad.exe \"" + install_.program().string() +
                         "\\QuillterraData\\DATAS\\roles.ini\"\n更新成功\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(install_.game() / "pmodel/p7.bnc"), "p40.bnc");
}

TEST_F(CliTest, RefusesToWorkOutsideAGameFolder) {
  const CliRun run = RunCli("qdyx -", install_.program());
  EXPECT_EQ(run.out, "没有检测到流星安装目录\n请检查安装路径是否正确！\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, UsageErrors) {
  for (const char* arguments : {"", "p25", "p25 0 qdyx"}) {
    const CliRun run = RunCli(arguments, install_.game());
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_NE(run.err.find("usage: orvanta-cli COMMAND ARGUMENT"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvanta
