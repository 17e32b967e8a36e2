// The base scene: draws nothing, clips its wedges, never keeps the frame, wants no glow and
// allows mirroring.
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
