// The base scene: draws nothing, clips its wedges, never keeps the frame, wants no glow, allows
// mirroring and has no corners to place.
#include "scene.h"

Scene::~Scene() = default;

void Scene::init(SceneContext &) {}
void Scene::update(SceneContext &) {}
void Scene::draw(const SceneContext &) {}
void Scene::beginDraw() {}
void Scene::endDraw() {}
bool Scene::clipsWedges() { return true; }
bool Scene::keepsFrame() { return false; }
bool Scene::wantsGlow() { return false; }
bool Scene::allowsMirror() { return true; }
bool Scene::testsDepth() { return true; }
bool Scene::exactWayCheaper(long, int) { return false; }
int Scene::placeCorners(const SceneContext &, const SpriteCorners &) const { return 0; }
