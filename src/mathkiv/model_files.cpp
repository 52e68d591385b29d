/*
 * Turns a package's embedded model bytes into ModelData meshes and textures through Assimp, with
 * both file access and parsers narrowed to the package. ReadOne recognises the format from the
 * bytes and strips the importer down to that format's parser. It serves files through EntryFiles,
 * which maps the model's own name to its bytes and other names to the resource's entries by
 * lower-cased base name. Convert then copies the triangle meshes and asks Reader for each
 * material's diffuse texture, which Reader caches by path. ReadModelResource tries the list bytes,
 * or else each entry, until one reads.
 */
#include "mathkiv/model_files.h"

#include <assimp/BaseImporter.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/text_encoding.h"
#include "mathkiv/model_formats.h"
#include "platform/os/letter_case.h"

namespace kiv {

namespace {

// The name under which the model file itself is opened, followed by the
// extension of its format.
constexpr const char* kModelName = "$model$";
// Most vertices a model may have; a model with more is refused.
constexpr std::size_t kMaxVertices = 1u << 22;

// The last part of a path written with either separator, lower-cased.
std::u16string BaseName(const std::string& path) {
  // Both separators count, so "maps\Wood.PNG" and "maps/wood.png" both give "wood.png".
  const std::size_t slash = path.find_last_of("/\\");
  return os::LowerCase(Utf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1)));
}

class ByteStream : public Assimp::IOStream {
 public:
  // Holds only a reference, so the bytes must outlive the stream. position_ counts bytes from
  // their start.
  explicit ByteStream(const ByteList& bytes) : bytes_(bytes) {}
  size_t Read(void* buffer, size_t size, size_t count) override {
    if (size == 0) return 0;
    // Only whole items are read: with 10 bytes, position 8 and size 4, available is 0 and nothing
    // is copied.
    const std::size_t available = (bytes_.size() - position_) / size;
    const std::size_t n = std::min(count, available);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n * size);
    position_ += n * size;
    return n;
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    std::size_t base = 0;
    if (origin == aiOrigin_CUR) base = position_;
    if (origin == aiOrigin_END) base = bytes_.size();
    // Offsets past either end fail and leave the position unchanged, while seeking exactly to the
    // end succeeds. With 100 bytes, aiOrigin_END with offset 30 moves to 70, and aiOrigin_SET with
    // 101 fails.
    if (origin == aiOrigin_END ? offset > base : offset > bytes_.size() - base) return aiReturn_FAILURE;
    position_ = origin == aiOrigin_END ? base - offset : base + offset;
    return aiReturn_SUCCESS;
  }
  size_t Tell() const override { return position_; }
  size_t FileSize() const override { return bytes_.size(); }
  void Flush() override {}

 private:
  const ByteList& bytes_;
  std::size_t position_ = 0;
};

// Serves the model file under its own name and the resource's named entries;
// nothing else of the file system can be opened, and no file larger than a
// model file may be.
class EntryFiles : public Assimp::IOSystem {
 public:
  EntryFiles(std::string modelName, const ByteList& model, const EmbeddedResource& resource)
      : modelName_(os::LowerCase(Utf8ToUtf16(modelName))), model_(model), resource_(resource) {}
  bool Exists(const char* file) const override { return Find(file) != nullptr; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    // A null mode, or any mode with 'w' or 'a', opens nothing, so the importer can only read.
    if (mode == nullptr || std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr)
      return nullptr;
    const ByteList* bytes = Find(file);
    // Entries larger than kMaxModelFileBytes are not opened, even though Exists still reports
    // them.
    return bytes && bytes->size() <= kMaxModelFileBytes ? new ByteStream(*bytes) : nullptr;
  }
  // Streams are made with new in Open, so Close deletes them.
  void Close(Assimp::IOStream* stream) override { delete stream; }

  const ByteList* Find(const char* file) const {
    if (file == nullptr) return nullptr;
    // Only the base name is compared, so any folder part the model names is ignored.
    const std::u16string name = BaseName(file);
    if (name == modelName_) return &model_;
    for (const EmbeddedEntry& entry : resource_.entries)
      if (&entry.bytes != &model_ && BaseName(Utf16ToUtf8(entry.name)) == name) return &entry.bytes;
    return nullptr;
  }

 private:
  const std::u16string modelName_;
  const ByteList& model_;
  const EmbeddedResource& resource_;
};

// Removes every importer but the one of the extension, so that no other parser
// ever reads package bytes, whatever the importer would make of the name or
// the contents. False when that importer is missing or others remain.
bool KeepOnlyImporterOf(Assimp::Importer& importer, const char* extension) {
  Assimp::BaseImporter* const kept = importer.GetImporter(extension);
  if (kept == nullptr) return false;
  // The others are gathered first because unregistering changes the importer's list, which is
  // walked here by index.
  std::vector<Assimp::BaseImporter*> others;
  for (std::size_t i = 0; i < importer.GetImporterCount(); ++i)
    if (importer.GetImporter(i) != kept) others.push_back(importer.GetImporter(i));
  for (Assimp::BaseImporter* other : others)
    if (importer.UnregisterLoader(other) == aiReturn_SUCCESS) delete other;  // no longer the importer's
  // False if any unregister failed, or if the kept importer is no longer the only one.
  return importer.GetImporterCount() == 1 && importer.GetImporter(std::size_t{0}) == kept;
}

std::uint32_t ToByte(float v) {
  // Zero, negatives and NaN give 0, and values from 1 up give 255. In between, 0.5 gives
  // lround(127.5) = 128.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<std::uint32_t>(std::lround(v * 255.0f));
}

std::uint32_t MaterialColour(const aiMaterial& material) {
  // A material with no diffuse colour keeps opaque white, and an opacity multiplies the alpha. The
  // result is packed as ARGB: alpha 1, red 1, green 0.5 and blue 0 give 0xFFFF8000.
  aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
  material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
  float opacity = 1.0f;
  if (material.Get(AI_MATKEY_OPACITY, opacity) == aiReturn_SUCCESS) diffuse.a *= opacity;
  return ToByte(diffuse.a) << 24 | ToByte(diffuse.r) << 16 | ToByte(diffuse.g) << 8 | ToByte(diffuse.b);
}

// Fills out_.textures for Convert and remembers in byName_ each texture path's index.
class Reader {
 public:
  Reader(const aiScene& scene, const EntryFiles& files, ModelData& out)
      : scene_(scene), files_(files), out_(out) {}

  // Returns the index of the material's first diffuse texture in out_.textures. It returns -1 when
  // the material names none or when neither source has it.
  std::int32_t Texture(const aiMaterial& material) {
    aiString path;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != aiReturn_SUCCESS) return -1;
    const std::string name = path.C_Str();
    const auto known = byName_.find(name);
    if (known != byName_.end()) return known->second;
    ModelTexture texture;
    bool found = false;
    // The scene's own texture of that name is preferred over a resource entry of the same name.
    if (const aiTexture* embedded = scene_.GetEmbeddedTexture(name.c_str())) {
      found = Embedded(*embedded, texture);
    } else if (const ByteList* bytes = files_.Find(name.c_str())) {
      texture.fileBytes = *bytes;
      found = true;
    }
    const std::int32_t index = found ? static_cast<std::int32_t>(out_.textures.size()) : -1;
    if (found) out_.textures.push_back(std::move(texture));
    // Failures are cached too, so a path that was not found is not searched again.
    byName_[name] = index;
    return index;
  }

 private:
  static bool Embedded(const aiTexture& t, ModelTexture& texture) {
    if (t.pcData == nullptr || t.mWidth == 0) return false;
    const auto* texels = reinterpret_cast<const std::uint8_t*>(t.pcData);
    if (t.mHeight == 0) {  // compressed: mWidth bytes of an image file
      texture.fileBytes.assign(texels, texels + t.mWidth);
      return true;
    }
    // Uncompressed texels become one ARGB word each, in pcData's order, width times height of
    // them.
    texture.width = t.mWidth;
    texture.height = t.mHeight;
    texture.argb.reserve(static_cast<std::size_t>(t.mWidth) * t.mHeight);
    for (std::size_t i = 0; i < static_cast<std::size_t>(t.mWidth) * t.mHeight; ++i) {
      const aiTexel& x = t.pcData[i];
      texture.argb.push_back(std::uint32_t{x.a} << 24 | std::uint32_t{x.r} << 16 | std::uint32_t{x.g} << 8 |
                             x.b);
    }
    return true;
  }

  const aiScene& scene_;
  const EntryFiles& files_;
  ModelData& out_;
  std::map<std::string, std::int32_t> byName_;
};

bool Convert(const aiScene& scene, const EntryFiles& files, ModelData& out, std::string& reason) {
  Reader reader(scene, files, out);
  std::size_t total = 0;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    // Meshes holding no triangles or no vertices are skipped and do not count toward the limit.
    if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh.mNumVertices == 0) continue;
    total += mesh.mNumVertices;
    // The limit counts every vertex of the meshes kept so far, even vertices a later face check
    // leaves unused. One vertex more than 4194304 fails the whole model.
    if (total > kMaxVertices) {
      reason = "too many vertices";
      return false;
    }
    ModelMesh part;
    part.vertices.resize(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
      ModelVertex& v = part.vertices[i];
      v.x = mesh.mVertices[i].x, v.y = mesh.mVertices[i].y, v.z = mesh.mVertices[i].z;
      // Without normals or texture coordinates, the vertex keeps ModelVertex's own values for
      // them.
      if (mesh.mNormals) v.nx = mesh.mNormals[i].x, v.ny = mesh.mNormals[i].y, v.nz = mesh.mNormals[i].z;
      if (mesh.mTextureCoords[0]) v.u = mesh.mTextureCoords[0][i].x, v.v = mesh.mTextureCoords[0][i].y;
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      if (face.mNumIndices != 3) continue;
      bool inside = true;
      // A face with any index at or beyond mNumVertices is dropped rather than read.
      for (unsigned k = 0; k < 3; ++k) inside = inside && face.mIndices[k] < mesh.mNumVertices;
      if (!inside) continue;
      part.indices.insert(part.indices.end(), face.mIndices, face.mIndices + 3);
    }
    // A mesh left with no valid face adds nothing, though its vertices stay counted in total.
    if (part.indices.empty()) continue;
    // A material index out of range leaves the part's diffuse colour and texture at ModelMesh's
    // own values.
    if (mesh.mMaterialIndex < scene.mNumMaterials) {
      const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
      part.diffuse = MaterialColour(material);
      part.texture = reader.Texture(material);
    }
    out.meshes.push_back(std::move(part));
  }
  if (out.meshes.empty()) {
    reason = "no triangles";
    return false;
  }
  return true;
}

bool ReadOne(const ByteList& bytes, const EmbeddedResource& resource, ModelData& out, std::string& reason) {
  const ModelFormat format = RecogniseModelFormat(bytes, reason);
  if (format == ModelFormat::kNone) return false;
  Assimp::Importer importer;
  // Fails when the format has no importer, or when the other importers could not all be removed.
  if (!KeepOnlyImporterOf(importer, ModelFormatExtension(format))) {
    reason = "no reader for the model format";
    return false;
  }
  // The model is opened under this name, which EntryFiles maps back to the model bytes.
  const std::string name = std::string(kModelName) + ModelFormatExtension(format);
  importer.SetIOHandler(new EntryFiles(name, bytes, resource));  // the importer owns it
  const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                         aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices | aiProcess_SortByPType |
                         aiProcess_ConvertToLeftHanded | aiProcess_ValidateDataStructure;
  const aiScene* scene = importer.ReadFile(name, flags);
  // A scene flagged incomplete is refused, just like a missing one.
  if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    reason = importer.GetErrorString();
    if (reason.empty()) reason = "not a model";
    return false;
  }
  // GetIOHandler returns the EntryFiles set above; Convert needs it to find texture files.
  const auto* files = static_cast<const EntryFiles*>(importer.GetIOHandler());
  // Clears whatever an earlier failed attempt may have left in out.
  out = ModelData{};
  return Convert(*scene, *files, out, reason);
}

}  // namespace

bool ReadModelResource(const EmbeddedResource& resource, ModelData& out, std::string& reason,
                       const ByteList** modelFile) {
  // This reason stays only when there are no bytes to try; otherwise it is the reason of the last
  // failed attempt.
  reason = "no model bytes";
  const ByteList* used = nullptr;
  // Non-empty list bytes are the only candidate. The entries are tried in order only when the list
  // bytes are empty, and the first one that reads wins.
  if (!resource.listBytes.empty()) {
    if (ReadOne(resource.listBytes, resource, out, reason)) used = &resource.listBytes;
  } else {
    for (const EmbeddedEntry& entry : resource.entries) {
      if (!entry.bytes.empty() && ReadOne(entry.bytes, resource, out, reason)) {
        used = &entry.bytes;
        break;
      }
    }
  }
  // modelFile is optional; it receives the bytes that were read, or null on failure.
  if (modelFile) *modelFile = used;
  return used != nullptr;
}

}  // namespace kiv
