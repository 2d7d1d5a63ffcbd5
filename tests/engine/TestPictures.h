// Pictures for the render tests, written as real PNG files so the renderer reads them as it
// reads a room's: one colour, with an optional see-through band on the left.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ImageFile.h"

namespace bm::testpictures {

// The pixels written to `path` as a PNG, and the picture asset that reads them.
inline std::shared_ptr<SpriteAsset> pictureFile(const std::string& path, const std::string& name, const ImagePixels& px) {
  std::string error;
  EXPECT_TRUE(saveImagePng(path, px, error)) << error;
  auto s = std::make_shared<SpriteAsset>();
  s->name = name;
  s->file = path;
  s->width = px.width;
  s->height = px.height;
  return s;
}

// A 20 x 20 px picture of colour `c` whose `seeThroughColumns` left columns are clear. The
// file's name carries the process (ctest runs a file's tests side by side) and `tag`.
inline std::shared_ptr<SpriteAsset> solidPicture(const std::string& tag, const std::string& name, Color c,
                                                 int seeThroughColumns = 0) {
  ImagePixels px;
  px.width = px.height = 20;
  px.fillRect(0, 0, 20, 20, c);
  if (seeThroughColumns > 0) px.fillRect(0, 0, seeThroughColumns, 20, Color{c.r, c.g, c.b, 0});
  return pictureFile(testing::TempDir() + "/" + tag + "_" + std::to_string(::getpid()) + "_" + name + ".png", name, px);
}

// A picture drawn at `at`, scaled, at sorting order `order`, on an object of its own.
inline SpriteRenderer* placePicture(const std::shared_ptr<SpriteAsset>& s, const std::string& objectName, Vec3 at,
                                    float scale, int order) {
  SceneObject* o = world().createObject(objectName);
  o->setLocalPosition(at);
  o->setLocalScale({scale, scale, 1});
  auto* sr = o->addComponent<SpriteRenderer>();
  sr->sprite = s;
  sr->sortingOrder = order;
  return sr;
}

}  // namespace bm::testpictures
