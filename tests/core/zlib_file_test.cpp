/*
 * Checks the compressed save-file routines. ZlibFileBegin, ZlibFileWrite and ZlibFileEnd write a
 * 4-byte little-endian length of the data followed by one zlib stream, and ReadCompressedFile and
 * ZlibUncompress read it back. The writer keeps state between calls: after a failed Begin the
 * write and end that follow fail, and a second Begin abandons an unfinished file. The target is
 * replaced only at End, and the extra file used meanwhile does not remain. Inflating must yield
 * exactly the stated length; anything else is error -1 with a fixed message, and a missing file is
 * 53.
 */
#include "core/zlib_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace kiv {
namespace {

using test::BytesOf;
using test::ReadTestFile;
using test::TempDir;
using test::WriteTestFile;

// Repeatable bytes that are hard to compress: each step advances a linear congruential seed and
// keeps its top byte.
ByteList Noise(std::size_t size, std::uint32_t seed) {
  ByteList bytes(size);
  for (std::uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// Returns bare names in directory order, so tests compare the result with a single name or only by
// count.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  return names;
}

// Returns 0 when action throws nothing, otherwise the KivError number, storing the message when
// asked; other exceptions pass through.
int ErrorNumberOf(const std::function<void()>& action, std::string* message = nullptr) {
  try {
    action();
  } catch (const KivError& error) {
    if (message != nullptr) *message = error.what();
    return error.Number();
  }
  return 0;
}

TEST(ZlibFile, TenBytesGiveTheLengthAndOneLevel9Stream) {
  TempDir dir;
  const std::string path = dir.File("SAVE0.kSV");
  const ByteList input = BytesOf("0123456789");
  ZlibFileBegin(path);
  ZlibFileWrite(input);
  ZlibFileEnd();
  const ByteList file = ReadTestFile(path);
  ASSERT_GT(file.size(), 6u);
  // Ten as four bytes, lowest first, then the two-byte zlib header of a level 9 stream.
  EXPECT_EQ(ByteList(file.begin(), file.begin() + 6), (ByteList{0x0A, 0x00, 0x00, 0x00, 0x78, 0xDA}));
  ByteList inflated(10);
  uLongf size = 10;
  // Plain zlib inflating from offset 4 shows that the rest of the file is one standard stream.
  ASSERT_EQ(uncompress(inflated.data(), &size, file.data() + 4, static_cast<uLong>(file.size() - 4)), Z_OK);
  EXPECT_EQ(inflated, input);
  EXPECT_EQ(ReadCompressedFile(path), input);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"SAVE0.kSV"});  // no temporary file left
}

TEST(ZlibFile, ManyWritesReadBackAsOne) {
  TempDir dir;
  const std::string path = dir.File("SAVE1.kSV");
  const std::vector<ByteList> parts = {
      BytesOf("head"), {}, Noise(1 << 20, 1), ByteList(3 << 20, 'x'), BytesOf("end")};
  ByteList whole;
  ZlibFileBegin(path);
  for (const ByteList& part : parts) {
    ZlibFileWrite(part);
    whole.insert(whole.end(), part.begin(), part.end());
  }
  ZlibFileEnd();
  EXPECT_EQ(ReadCompressedFile(path), whole);
}

TEST(ZlibFile, NothingWrittenIsAnEmptyFile) {
  TempDir dir;
  const std::string path = dir.File("empty.kSV");
  ZlibFileBegin(path);
  ZlibFileEnd();
  const ByteList file = ReadTestFile(path);
  ASSERT_GE(file.size(), 4u);
  // With nothing written the file still starts with a zero length.
  EXPECT_EQ(ByteList(file.begin(), file.begin() + 4), ByteList(4, 0));
  EXPECT_EQ(ReadCompressedFile(path), ByteList());
}

// The old save stays whole until the new one is complete; an abandoned write leaves it alone.
TEST(ZlibFile, ReplacesTheTargetOnlyAtTheEnd) {
  TempDir dir;
  const std::string path = dir.File("SAVE2.kSV");
  WriteTestFile(path, BytesOf("old save"));
  ZlibFileBegin(path);
  ZlibFileWrite(BytesOf("new save"));
  // Until End the old save is untouched.
  EXPECT_EQ(ReadTestFile(path), BytesOf("old save"));
  ZlibFileBegin(path);  // a second begin abandons the unfinished file
  // Two files: the old save and one unfinished file.
  EXPECT_EQ(FilesIn(dir.Path()).size(), 2u);
  ZlibFileWrite(BytesOf("newer save"));
  ZlibFileEnd();
  EXPECT_EQ(ReadCompressedFile(path), BytesOf("newer save"));
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"SAVE2.kSV"});
}

TEST(ZlibFile, FailuresAreNumberedErrors) {
  TempDir dir;
  std::string message;
  // Begin in a folder that does not exist fails and leaves nothing open, so the write and end that
  // follow fail as deflate errors.
  EXPECT_EQ(ErrorNumberOf([&] { ZlibFileBegin(dir.File("missing/SAVE0.kSV")); }), -1);
  EXPECT_EQ(ErrorNumberOf([] { ZlibFileWrite(BytesOf("x")); }, &message), -1);
  EXPECT_EQ(message, "ZLib deflate error.");
  EXPECT_EQ(ErrorNumberOf([] { ZlibFileEnd(); }, &message), -1);
  EXPECT_EQ(message, "ZLib deflate error.");
  EXPECT_EQ(ErrorNumberOf([&] { ReadCompressedFile(dir.File("none.kSV")); }), 53);
  // Three bytes cannot hold the four-byte length, so this is an uncompress error, not a missing
  // file.
  WriteTestFile(dir.File("short.kSV"), ByteList{1, 0, 0});
  EXPECT_EQ(ErrorNumberOf([&] { ReadCompressedFile(dir.File("short.kSV")); }, &message), -1);
  EXPECT_EQ(message, "ZLib uncompress error.");
}

// A damaged save is an error, never zero bytes passed on as success.
TEST(ZlibUncompress, RefusesStreamsThatDoNotGiveTheLength) {
  const ByteList content = Noise(5000, 3);
  const ByteList packed = test::CompressLevel9(content);
  ByteList damaged = packed;
  for (std::size_t i = 100; i < 120; ++i) damaged[i] ^= 0xA5;
  struct Case {
    const char* what;
    ByteList source;
    std::int32_t length;
    bool ok;
  };
  // A length off by one either way fails, as does a length of 0 with no source, while an empty
  // stream with length 0 succeeds.
  const Case cases[] = {
      {"whole stream", packed, 5000, true},
      {"damaged stream", damaged, 5000, false},
      {"stream cut short", ByteList(packed.begin(), packed.end() - 10), 5000, false},
      {"length beyond the stream", packed, 5001, false},
      {"length short of the stream", packed, 4999, false},
      {"negative length", packed, -1, false},
      {"length no stream can reach", packed, 0x7FFFFFFF, false},
      {"no source", {}, 0, false},
      {"empty stream", test::CompressLevel9({}), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteList source = c.source;
    ByteList destination = BytesOf("stale");
    std::string message;
    // The vector overload takes the source by reference and empties it whether it succeeds or
    // fails.
    const int number = ErrorNumberOf([&] { ZlibUncompress(source, destination, c.length); }, &message);
    EXPECT_TRUE(source.empty());  // released either way
    if (c.ok) {
      EXPECT_EQ(number, 0);
      EXPECT_EQ(destination.size(), static_cast<std::size_t>(c.length));
    } else {
      EXPECT_EQ(number, -1);
      EXPECT_EQ(message, "ZLib uncompress error.");
    }
  }
}

// Streams that pass through the inflate buffer many times over: the bytes
// come out exactly, and a stream that gives fewer or more bytes than the
// length is refused wherever it stops, never handed on with bytes missing.
TEST(ZlibUncompress, LongStreamsGiveExactlyTheirBytes) {
  const ByteList content = Noise(300000, 11);
  const ByteList packed = test::CompressLevel9(content);
  ByteList padded = packed;  // bytes after the end of the stream are not read
  padded.insert(padded.end(), {1, 2, 3, 4});
  ByteList destination;
  // The pointer-and-size overload; the four padding bytes after the stream are ignored.
  ZlibUncompress(padded.data(), padded.size(), destination, 300000);
  EXPECT_EQ(destination, content);

  // Sizes on each side of 65536 and twice it, each asked for one byte short and one byte over;
  // both must fail and leave the destination empty.
  for (const std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{131072}}) {
    SCOPED_TRACE(size);
    const ByteList part(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(size));
    const ByteList stream = test::CompressLevel9(part);
    const auto length = static_cast<std::int32_t>(size);
    for (const std::int32_t asked : {length - 1, length + 1}) {
      destination = BytesOf("stale");
      EXPECT_EQ(ErrorNumberOf([&] { ZlibUncompress(stream.data(), stream.size(), destination, asked); }), -1)
          << asked;
      EXPECT_TRUE(destination.empty());
    }
    ZlibUncompress(stream.data(), stream.size(), destination, length);
    EXPECT_EQ(destination, part);
  }
  // Cuts of the stream are refused; the destination is left as it was (a
  // length the cut cannot reach) or emptied, never partly filled.
  for (std::size_t cut = 0; cut < packed.size(); cut += packed.size() / 40 + 1) {
    destination = BytesOf("stale");
    // About forty cuts, from zero bytes up, each asked for the full 300000.
    EXPECT_EQ(ErrorNumberOf([&] { ZlibUncompress(packed.data(), cut, destination, 300000); }), -1) << cut;
    EXPECT_TRUE(destination.empty() || destination == BytesOf("stale")) << cut;
  }
  // A length of 0 takes only a stream of nothing.
  const ByteList one = test::CompressLevel9({7});
  EXPECT_EQ(ErrorNumberOf([&] { ZlibUncompress(one.data(), one.size(), destination, 0); }), -1);
  const ByteList none = test::CompressLevel9({});
  ZlibUncompress(none.data(), none.size(), destination, 0);
  EXPECT_TRUE(destination.empty());
}

TEST(ZlibFile, DamagedFileIsRefused) {
  TempDir dir;
  const std::string path = dir.File("SAVE3.kSV");
  ZlibFileBegin(path);
  ZlibFileWrite(Noise(20000, 9));
  ZlibFileEnd();
  ByteList file = ReadTestFile(path);
  // Flipping one bit in the middle of the file must make the read fail rather than return altered
  // bytes.
  file[file.size() / 2] ^= 0x10;
  WriteTestFile(path, file);
  EXPECT_EQ(ErrorNumberOf([&] { ReadCompressedFile(path); }), -1);
}

}  // namespace
}  // namespace kiv
