// What a frame leaves of the OpenGL state, whichever passes drew it: the exact way or the
// light way, with the glow or without, mirrored or not. Each pass sets what it needs and says
// what it leaves (stage/kaleidoscope.h); this holds them to it, for both programs' scenes.
#include "platform/crt_time.h"
#include "programs/programs.h"
#include "scenes/clouds/clouds_scene.h"
#include "scenes/discs/discs_scene.h"
#include "images/jpeg_texture.h"
#include "stage/kaleidoscope.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The state between frames that the passes promise.
struct Left {
    bool blend, texture2D, cullFace, depthTest;
    GLint boundTexture;
};

std::string describe(const Left &left)
{
    return std::string("blend ") + (left.blend ? "on" : "off") + ", texturing " +
           (left.texture2D ? "on" : "off") + ", culling " + (left.cullFace ? "on" : "off") +
           ", depth test " + (left.depthTest ? "on" : "off") + ", texture " +
           std::to_string(left.boundTexture);
}

Left leftNow()
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return {glIsEnabled(GL_BLEND) == GL_TRUE, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE,
            glIsEnabled(GL_CULL_FACE) == GL_TRUE, glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, bound};
}

GLint sceneTexture(const Kaleidoscope &stage)
{
    if (auto *discs = dynamic_cast<const DiscsScene *>(stage.scene))
        return static_cast<GLint>(discs->texture->textureId);
    return static_cast<GLint>(static_cast<const CloudsScene *>(stage.scene)->texture->textureId);
}

TEST(FrameState, EveryWayOfDrawingAFrameLeavesTheSameStateForTheNext)
{
    constexpr int kWidth = 320, kHeight = 240;
    TestWindow window(kWidth, kHeight);
    CounterReading counter{0, 1000};
    replaceExtensionString("GL_ARB_multitexture GL_EXT_compiled_vertex_array");
    for (const Program *program : {&discsProgram, &cloudsProgram}) {
        auto stage = std::make_unique<Kaleidoscope>(*program, kWidth, kHeight, counter,
                                                crt::time(nullptr));
        const bool discs = program == &discsProgram;
        for (bool light : {false, true})
            for (bool glow : {false, true})
                for (bool mirror : {true, false}) {
                    if (glow && !discs)
                        continue;
                    SCOPED_TRACE(std::string(program->name) + (light ? " light" : " exact") +
                                 (glow ? ", glow" : "") + (mirror ? "" : ", no mirror"));
                    stage->lightWay = light;
                    stage->glowOff = !glow;
                    stage->mirrorOff = !mirror;
                    counter.count += 500;
                    stage->renderFrame(kMirrorRequested, counter);

                    // The scene's pass leaves blending and texturing off, and its own culling
                    // and depth test: the discs' depth test off, the clouds' on; the glow's
                    // overlay, last, leaves the depth test on and no texture bound.
                    const Left expected{false, false, true, !discs || glow,
                                        glow ? 0 : sceneTexture(*stage)};
                    EXPECT_EQ(describe(leftNow()), describe(expected));

                    // Every pass gives back the frame's viewport, matrices and planes.
                    GLint viewport[4], matrixMode = 0, modelviewDepth = 0, projectionDepth = 0,
                                       frontFace = 0;
                    glGetIntegerv(GL_VIEWPORT, viewport);
                    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
                    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
                    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
                    glGetIntegerv(GL_FRONT_FACE, &frontFace);
                    EXPECT_EQ(viewport[2], kWidth);
                    EXPECT_EQ(viewport[3], kHeight);
                    EXPECT_EQ(matrixMode, GL_MODELVIEW);
                    EXPECT_EQ(modelviewDepth, 1);
                    EXPECT_EQ(projectionDepth, 1);
                    EXPECT_EQ(frontFace, GL_CCW);
                    for (GLenum plane : {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2})
                        EXPECT_FALSE(glIsEnabled(plane)) << plane;
                    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
                    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
                }
    }
    replaceExtensionString(nullptr);
}

} // namespace
