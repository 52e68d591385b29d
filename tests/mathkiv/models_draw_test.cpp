// Models drawn on a real device (a GL context: the folder's GL program).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mathkiv/model_files.h"
#include "mathkiv/models.h"
#include "model_files_fixture.h"
#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/window.h"

namespace kiv::test {
namespace {

// Each test gets a new 32 x 32 window and a windowed hardware device with a depth-stencil buffer.
// The device has lighting off and a vertex format with position, normal and one texture set. Its
// target is cleared to black, and the graphics module is initialised on it.
class ModelDrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 32, kHeight = 32;

  void SetUp() override {
    d3d = gfx::Direct3D::Create();
    ASSERT_TRUE(d3d);
    window = std::make_unique<gfx::Window>("models", kWidth, kHeight, false, true);
    gfx::PresentParameters pp;
    pp.windowed = 1;
    pp.swapEffect = gfx::kSwapDiscard;
    pp.backBufferFormat = gfx::kFmtX8R8G8B8;
    pp.deviceWindow = window.get();
    pp.enableAutoDepthStencil = 1;
    pp.autoDepthStencilFormat = gfx::kFmtD24S8;
    ASSERT_EQ(d3d->CreateDevice(0, gfx::kDevTypeHal, gfx::kCreateHardwareVertexProcessing, pp, device),
              gfx::kOk);
    device->SetRenderState(gfx::kRsLighting, 0);
    device->SetRenderState(gfx::kRsCullMode, 1);
    device->SetVertexShader(0x112);  // position + normal + one texture set
    // A clear depth of 1 lets the square, at depth 0.5, pass the depth test.
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1, 0);
    GraphicsInit(device.get());
  }
  void TearDown() override {
    // Shutdown runs in the reverse order of SetUp, so the graphics module lets go of the device
    // before the device is destroyed.
    GraphicsTerminate();
    device.reset();
    window.reset();
  }

  // Locks a one-pixel rectangle of the back buffer. The X8R8G8B8 bytes are stored blue first, so
  // they are assembled into 0xRRGGBB. A failed lock returns a value that no test expects.
  std::uint32_t Rgb(int x, int y) {
    gfx::SurfacePtr back;
    device->GetBackBuffer(back);
    gfx::LockedRect locked;
    gfx::Rect r{x, y, x + 1, y + 1};
    if (back->LockRect(locked, &r, 0) != gfx::kOk) return 0xDEADBEEF;
    const std::uint32_t v = locked.bits[0] | locked.bits[1] << 8 | locked.bits[2] << 16;
    back->UnlockRect();
    return v;
  }

  std::unique_ptr<gfx::Direct3D> d3d;
  std::unique_ptr<gfx::Window> window;
  std::unique_ptr<gfx::Device> device;
};

TEST_F(ModelDrawTest, ObjAndXFilesLoadAndDrawTheirPixels) {
  const std::string compressed = [] {
    const ByteList bytes = CompressedSquareX();
    return std::string(bytes.begin(), bytes.end());
  }();
  // The square covers the middle half, pixels 8 to 24. Pixels (16,16) and (16,12) are white, while
  // (2,2) and (29,29) keep the black clear.
  for (const std::string& file : {std::string(kSquareObj), std::string(kSquareX), compressed}) {
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1, 0);
    const EmbeddedResource resource = ModelResource(file);
    ASSERT_TRUE(ModelLoad(resource)) << file;
    ModelDraw(resource, ModelLighting{});
    EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0xFFFFFFu) << file;
    EXPECT_EQ(Rgb(kWidth / 2, 12), 0xFFFFFFu) << file;
    EXPECT_EQ(Rgb(2, 2), 0u) << file;
    EXPECT_EQ(Rgb(kWidth - 3, kHeight - 3), 0u) << file;
    ModelUnload(resource);
  }
  // Each ModelUnload drops its model, so none remain loaded.
  EXPECT_EQ(LoadedModelCount(), 0u);
}

TEST_F(ModelDrawTest, TexturesComeFromTheNamedEntries) {
  EmbeddedResource resource = ModelResource(std::string("mtllib square.mtl\nusemtl skin\n") + kSquareObj);
  // The material names textures\Skin.BMP and the entry is skin.bmp, yet the texture's bytes are
  // that entry's bytes.
  AddEntry(resource, "square.mtl", Bytes("newmtl skin\nKd 1 1 1\nmap_Kd textures\\Skin.BMP\n"));
  AddEntry(resource, "skin.bmp", SolidBmp(0, 0, 255));
  ModelData data;
  std::string reason;
  ASSERT_TRUE(ReadModelResource(resource, data, reason)) << reason;
  ASSERT_EQ(data.textures.size(), 1u);
  ASSERT_EQ(data.meshes.size(), 1u);
  EXPECT_EQ(data.meshes[0].texture, 0);
  EXPECT_EQ(data.textures[0].fileBytes, resource.entries[1].bytes);
  ASSERT_TRUE(ModelLoad(resource));
  ModelDraw(resource, ModelLighting{});
  // The BMP's bytes are B, G, R = 0, 0, 255, which reads back as pure red.
  EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0xFF0000u);
}

TEST_F(ModelDrawTest, GarbageIsRefusedAndDrawsNothing) {
  // The inputs are an empty file, plain text, binary bytes, a cut-off X mesh, and an OBJ face that
  // uses vertex 9 of 3.
  const std::string garbage[] = {"", "not a model at all", std::string("\x00\x01\x02\xff\xfe", 5),
                                 "xof 0302txt 0064\nMesh {\n 4;\n 1;2;", "v 1 2 3\nf 1 2 9\n"};
  for (const std::string& bytes : garbage) {
    const EmbeddedResource resource = ModelResource(bytes);
    EXPECT_FALSE(ModelLoad(resource)) << bytes;
    // Drawing a resource that was refused draws nothing, so the centre stays black.
    ModelDraw(resource, ModelLighting{});
  }
  EXPECT_EQ(LoadedModelCount(), 0u);
  EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0u);
}

TEST_F(ModelDrawTest, TheModelMayBeANamedEntry) {
  EmbeddedResource resource;
  resource.mode = 2;
  AddEntry(resource, "readme.txt", Bytes("nothing to see"));
  AddEntry(resource, "square.obj", Bytes(kSquareObj));
  ASSERT_TRUE(ModelLoad(resource));
  // A second load of the same resource does not add a second model.
  EXPECT_TRUE(ModelLoad(resource));  // loaded once
  EXPECT_EQ(LoadedModelCount(), 1u);
  // The record moves (as when its table grows) and is still found.
  const EmbeddedResource moved = std::move(resource);
  ModelDraw(moved, ModelLighting{});
  EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0xFFFFFFu);
  ModelUnload(moved);
  EXPECT_EQ(LoadedModelCount(), 0u);
}

}  // namespace
}  // namespace kiv::test
