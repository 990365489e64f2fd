// Opening the tables: what is found is said in one line, and every folder
// or file that cannot be used is named and left out without harm to the
// rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tb_support.h"

namespace {

using tb_test::ScratchFolder;

class TablebaseOpen : public ::testing::Test {
 protected:
  void TearDown() override { tb_close(); }
};

// The result of a KRvK position, or 99 when the tables cannot tell.
int krk_result() {
  Board b;
  EXPECT_TRUE(load_fen(&b, "8/8/8/8/8/8/k7/6KR w - - 0 1"));
  int v;
  return tb_probe_wdl(&b, &v) ? v : 99;
}

TEST_F(TablebaseOpen, TheTestDataIsFoundAndCounted) {
  std::string out = tb_test::open_output(tb_test::fixture_folder());
  EXPECT_EQ(out, "info string found 8 WDL and 7 DTZ tablebases, up to 4 pieces\n");
  TbSummary s = tb_summary();
  EXPECT_EQ(s.wdl, 8);
  EXPECT_EQ(s.dtz, 7);
  EXPECT_EQ(s.largest, 4);
  EXPECT_EQ(krk_result(), 2);
}

TEST_F(TablebaseOpen, AnEmptyPathClosesEverything) {
  tb_test::open_output(tb_test::fixture_folder());
  for (const char *empty : {"", "<empty>"}) {
    EXPECT_EQ(tb_test::open_output(empty), "");
    EXPECT_EQ(tb_summary().wdl, 0);
    EXPECT_EQ(tb_summary().largest, 0);
    EXPECT_EQ(krk_result(), 99);
  }
}

struct BadFile {
  const char *what;
  const char *name;     // as written into the scratch folder
  const char *fixture;  // copied from, "" for the bytes below
  long size;            // cut to, -1 for whole
  const char *bytes;
  const char *message;  // "" for none: the file is not a table file at all
};

const BadFile BadFiles[] = {
    {"empty", "KRvK.rtbw", "", -1, "", "table file is empty, left out"},
    {"truncated", "KRvK.rtbw", "KRvK.rtbw", 100, nullptr, "has the wrong size (truncated?)"},
    {"another material", "KQvKR.rtbw", "KRvK.rtbw", -1, nullptr, "holds another material"},
    {"WDL as DTZ", "KRvK.rtbz", "KRvK.rtbw", -1, nullptr, "has the wrong magic number"},
    {"not a table name", "KXvK.rtbw", "KRvK.rtbw", -1, nullptr, "is not named as a table"},
    {"eight pieces", "KQQQQQQvK.rtbw", "KRvK.rtbw", -1, nullptr, "is not named as a table"},
    {"unrelated", "notes.txt", "", -1, "nothing to see", ""},
};

TEST_F(TablebaseOpen, BrokenFilesAreNamedAndLeftOut) {
  for (const BadFile &f : BadFiles) {
    SCOPED_TRACE(f.what);
    ScratchFolder dir;
    if (*f.fixture)
      dir.copy(f.fixture, f.name, f.size);
    else
      dir.write(f.name, f.bytes);
    // The good tables of another folder still open.
    std::string out = tb_test::open_output(dir.path() + tb_test::PathSeparator + tb_test::fixture_folder());
    if (*f.message) {
      EXPECT_NE(out.find(std::string("info string tb_open(): ")), std::string::npos) << out;
      EXPECT_NE(out.find(f.message), std::string::npos) << out;
      EXPECT_NE(out.find(dir.path() + "/" + f.name + "\"\n"), std::string::npos) << out;
    }
    EXPECT_NE(out.find("info string found 8 WDL and 7 DTZ tablebases, up to 4 pieces\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(krk_result(), 2);
  }
}

TEST_F(TablebaseOpen, FoldersThatCannotBeReadAreNamed) {
  std::string long_path(10000, 'x');
  long_path = "/" + long_path;
  for (const std::string &path : {std::string("/no/such/folder"), long_path}) {
    std::string out = tb_test::open_output(path);
    EXPECT_EQ(out, "info string tb_open(): no folder to read \"" + path +
                       "\"\ninfo string found 0 WDL and 0 DTZ tablebases, up to 0 pieces\n");
  }
}

TEST_F(TablebaseOpen, ASecondFileOfTheSameMaterialIsLeftOut) {
  ScratchFolder dir;
  dir.copy("KRvK.rtbw");
  std::string out = tb_test::open_output(tb_test::fixture_folder() + tb_test::PathSeparator + dir.path());
  EXPECT_NE(out.find("a second table of the same material, left out \"" + dir.path() + "/KRvK.rtbw\""),
            std::string::npos)
      << out;
  EXPECT_EQ(tb_summary().wdl, 8);
}

// Files larger than a 32-bit program can map (sparse: they take no disk):
// a 32-bit build says so, a 64-bit one maps them and finds no table there.
// Whether 3.75 GB fit in what a 32-bit program has left depends on its
// system: either message will do, but there is one.
TEST_F(TablebaseOpen, AFileTooLargeToMapIsNamed) {
  ScratchFolder dir;
  struct Big {
    const char *name;
    uint64_t size;
    std::vector<std::string> on32, on64;
  };
  const Big files[] = {
      {"KQvKR.rtbw", (uint64_t(15) << 28) + 16,
       {"does not fit in the address space left", "has the wrong magic number"},
       {"has the wrong magic number"}},
      {"KQvKB.rtbw", (uint64_t(5) << 30) + 16, {"is larger than this 32-bit program can map"},
       {"has the wrong magic number"}},
  };
  for (const Big &f : files) {
    std::error_code ec;
    dir.write(f.name, "");
    std::filesystem::resize_file(dir.path() + "/" + f.name, f.size, ec);
    if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  }
  std::string out = tb_test::open_output(dir.path());
  for (const Big &f : files) {
    bool named = false;
    for (const std::string &why : sizeof(void *) == 4 ? f.on32 : f.on64)
      named |= out.find(why + ", left out \"" + dir.path() + "/" + f.name + "\"") != std::string::npos;
    EXPECT_TRUE(named) << out;
  }
  EXPECT_NE(out.find("info string found 0 WDL and 0 DTZ tablebases, up to 0 pieces"), std::string::npos);
}

// A file cut to a size the format allows passes the opening; its header is
// found damaged on the first probe, named once, and the table gives nothing.
TEST_F(TablebaseOpen, ACutFileOfPlausibleSizeFailsOnItsFirstProbe) {
  ScratchFolder dir;
  dir.copy("KRvK.rtbz", "", 64 + 16);
  dir.copy("KRvK.rtbw");
  EXPECT_EQ(tb_test::open_output(dir.path()),
            "info string found 1 WDL and 1 DTZ tablebases, up to 3 pieces\n");
  Board b;
  ASSERT_TRUE(load_fen(&b, "8/8/8/8/8/8/k7/6KR w - - 0 1"));
  int v;
  for (int i = 0; i < 2; i++) {
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(tb_probe_dtz(&b, &v));
    fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, i == 0 ? "info string tb_probe(): damaged table header, left out \"" +
                                dir.path() + "/KRvK.rtbz\"\n"
                          : "");
  }
  EXPECT_TRUE(tb_probe_wdl(&b, &v));
  EXPECT_EQ(v, 2);
}

// Damaged data behind a sound header: every probe either answers or fails
// with a message, never reads outside the file (the sanitizer builds check
// that), and the board is kept.
TEST_F(TablebaseOpen, DamagedDataNeverHarmsTheProbe) {
  const char *tables[] = {"KPvK.rtbw", "KPvK.rtbz", "KRvK.rtbz", "KPvKP.rtbz", "KPPvK.rtbw"};
  const char *fens[] = {"8/8/8/8/8/2k5/2p5/K7 w - - 0 1", "8/8/8/8/8/2k5/2p5/K7 b - - 0 1",
                        "8/8/8/8/8/8/k7/6KR w - - 0 1",   "8/8/8/8/8/8/k7/6KR b - - 0 1",
                        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "8/8/8/8/3k4/8/2PP4/4K3 w - - 0 1"};
  std::mt19937 rng(7);
  for (const char *table : tables)
    for (int round = 0; round < 40; round++) {
      SCOPED_TRACE(std::string(table) + " round " + std::to_string(round));
      ScratchFolder dir;
      for (const char *t : {"KPvK.rtbw", "KPvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KPvKP.rtbw",
                            "KPvKP.rtbz", "KPPvK.rtbw", "KQvK.rtbw", "KQvK.rtbz"})
        if (std::string(t) != table) dir.copy(t);
      // Bytes changed in the header's later part or in the data.
      tb_test::ScratchFolder source;
      source.copy(table);
      std::FILE *in = std::fopen((source.path() + "/" + table).c_str(), "rb");
      ASSERT_TRUE(in);
      std::string bytes;
      for (int c; (c = std::fgetc(in)) != EOF;) bytes += char(c);
      std::fclose(in);
      size_t from = round < 20 ? 5 + 8 : 0;  // past the magic, the flags and the pieces
      size_t to = round < 20 ? std::min<size_t>(bytes.size(), 200) : bytes.size();
      for (int k = 0; k < 1 + round % 8; k++) bytes[from + rng() % (to - from - 16)] = char(rng());
      dir.write(table, bytes);
      tb_test::open_output(dir.path());
      for (const char *fen : fens) {
        Board b;
        ASSERT_TRUE(load_fen(&b, fen));
        uint64_t key = get_key(&b);
        int v;
        fflush(stdout);
        ::testing::internal::CaptureStdout();
        tb_probe_wdl(&b, &v);
        tb_probe_dtz(&b, &v);
        fflush(stdout);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(get_key(&b), key);
        EXPECT_EQ(game_ply(&b), 0);
      }
    }
}

}  // namespace
