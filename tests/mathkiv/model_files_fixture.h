#pragma once
// Model files the model tests load: a square as a Wavefront file and as DirectX
// text, plain and compressed, a one-colour BMP, and model resources made of them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/text_encoding.h"
#include "mathkiv/model_files.h"

namespace kiv::test {

inline ByteList Bytes(const std::string& text) { return ByteList(text.begin(), text.end()); }

// A square over the middle half of the screen, in front of the camera with
// identity transforms (file coordinates are right-handed: z = -0.5 becomes
// depth 0.5 on the device).
inline const char* const kSquareObj =
    "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";

// The same square as a DirectX text file (left-handed already).
inline const char* const kSquareX =
    "xof 0302txt 0064\n"
    "Mesh square {\n"
    " 4;\n"
    " -0.5;-0.5;0.5;,\n 0.5;-0.5;0.5;,\n 0.5;0.5;0.5;,\n -0.5;0.5;0.5;;\n"
    " 2;\n"
    " 3;0,1,2;,\n 3;0,2,3;;\n"
    "}\n";

// The same DirectX file compressed: the text header with the body form
// "tzip", the unpacked size, then blocks of the unpacked block size, the
// packed size (counting "CK"), "CK" and raw deflate data.
inline ByteList CompressedSquareX() {
  const std::string text = kSquareX;
  const std::string body = text.substr(16);
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  ByteList packed(256);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  z.avail_in = static_cast<uInt>(body.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.resize(z.total_out);
  deflateEnd(&z);
  ByteList file = Bytes(text.substr(0, 8) + "tzip" + text.substr(12, 4));
  auto word = [&file](std::size_t v) { file.insert(file.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
  word(text.size());  // the unpacked size of the whole file, 32 bits
  word(0);
  word(body.size());
  word(packed.size() + 2);
  file.insert(file.end(), {'C', 'K'});
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// A 2 x 2 24-bit BMP of one colour (B, G, R).
inline ByteList SolidBmp(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  ByteList bmp = {'B', 'M', 70, 0, 0,  0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                  40,  0,   0,  0, 2,  0, 0, 0, 2, 0, 0,  0, 1, 0,
                  24,  0,                         // size, width, height, planes, bits
                  0,   0,   0,  0, 16, 0, 0, 0};  // no compression, pixel bytes
  bmp.resize(54, 0);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) bmp.insert(bmp.end(), {b, g, r});
    bmp.insert(bmp.end(), {0, 0});  // rows are padded to 4 bytes
  }
  return bmp;
}

inline EmbeddedResource ModelResource(const std::string& file) {
  EmbeddedResource resource;
  resource.mode = 2;
  resource.listBytes = Bytes(file);
  return resource;
}

inline void AddEntry(EmbeddedResource& resource, const std::string& name, ByteList bytes) {
  EmbeddedEntry entry;
  entry.name = Utf8ToUtf16(name);
  entry.bytes = std::move(bytes);
  resource.entries.push_back(std::move(entry));
}

}  // namespace kiv::test
