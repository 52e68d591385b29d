#include "mathkiv/models.h"

#include <gtest/gtest.h>

#include <string>

#include "mathkiv/model_files.h"
#include "mathkiv/model_formats.h"
#include "model_files_fixture.h"

// Assimp's parsers leave part of a half-read model behind when they give up
// on a broken file; that is theirs to free, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

// Drawing models needs a GL context: those tests are in models_draw_test.cpp.
namespace kiv::test {
namespace {

// Models that Assimp reads, but in formats that a model resource may not hold:
// their importers must never see package bytes.
const char* const kOtherFormats[] = {
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
    "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
    "endsolid t\n",
    "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"};

TEST(ModelFiles, OtherFormatsAreRefusedAsListBytesAndAsEntries) {
  for (const char* file : kOtherFormats) {
    ModelData data;
    std::string reason;
    EXPECT_FALSE(ReadModelResource(ModelResource(file), data, reason)) << file;
    EXPECT_EQ(reason, "not a model format that is read (.x or .obj)") << file;

    EmbeddedResource resource;
    resource.mode = 2;
    AddEntry(resource, "model.ply", Bytes(file));
    EXPECT_FALSE(ReadModelResource(resource, data, reason)) << file;
    EXPECT_FALSE(ModelLoad(resource)) << file;
  }
  EXPECT_EQ(LoadedModelCount(), 0u);
}

TEST(ModelFiles, OversizedFilesAreRefusedBeforeParsing) {
  std::string big = kSquareObj;
  big.resize(kMaxModelFileBytes + 1, '\n');
  ModelData data;
  std::string reason;
  EXPECT_FALSE(ReadModelResource(ModelResource(big), data, reason));
  EXPECT_EQ(reason, "model file too large");

  // A material file over the limit is not opened: the model loads without it.
  EmbeddedResource resource = ModelResource(std::string("mtllib big.mtl\nusemtl red\n") + kSquareObj);
  std::string material = "newmtl red\nKd 1 0 0\n";
  material.resize(kMaxModelFileBytes + 1, '\n');
  AddEntry(resource, "big.mtl", Bytes(material));
  ASSERT_TRUE(ReadModelResource(resource, data, reason)) << reason;
  ASSERT_EQ(data.meshes.size(), 1u);
  EXPECT_NE(data.meshes[0].diffuse, 0xFFFF0000u);
  material.resize(kMaxModelFileBytes);
  resource.entries[0].bytes = Bytes(material);
  ASSERT_TRUE(ReadModelResource(resource, data, reason)) << reason;
  EXPECT_EQ(data.meshes[0].diffuse, 0xFFFF0000u);
}

TEST(ModelDraw, WithoutADeviceNothingHappens) {
  GraphicsTerminate();
  const EmbeddedResource resource = ModelResource(kSquareObj);
  ASSERT_TRUE(ModelLoad(resource));
  ModelDraw(resource, ModelLighting{});
  GraphicsTerminate();
  EXPECT_EQ(LoadedModelCount(), 0u);
}

}  // namespace
}  // namespace kiv::test
