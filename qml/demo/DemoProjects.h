#pragma once

#include <QVariantList>

namespace app::demo {

// The sample projects shipped in the resource folder ":/demo/": one map per "*.stubcraft" file,
// in case-sensitive name order, with the keys "project" (the file's path, starting with
// ":/demo/") and "preview" (the PNG of the same complete base name in that folder; whether it
// exists is not checked). Registers the folder's resources first, so any path it hands out can be
// opened afterwards.
QVariantList demoProjects();

// Registers the resources under ":/demo/" (idempotent). demoProjects() calls it; code that opens
// a sample by a path it did not get from there calls it first.
void registerDemoResources();

} // namespace app::demo
