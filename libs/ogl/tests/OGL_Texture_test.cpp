// Textures, the power-of-two probe and OpenGL errors.

#include <gtest/gtest.h>

#include "gdi/GDI_DibSection.h"
#include "ogl/OGL_Billboard.h"
#include "ogl/OGL_Exceptions.h"
#include "ogl/OGL_Texture.h"
#include "OGL_TestSupport.h"

namespace {

using ogltest::GlRecorder_t;

// Name 1 is the recorder's first answer to GenTextures. An unchanged call count shows that a zero
// width or a negative height returns before any OpenGL call, with the old sizes kept as well.
TEST(Texture, AContentSizeOfZeroKeepsThePreviousTexture) {
  GlRecorder_t gl(false);
  ogl::Texture_t texture;
  const gdi::DibSection_t picture(4, 4);
  texture.Load(picture, 4, 3);
  ASSERT_EQ(texture.GetName(), 1u);
  const std::size_t calls = gl.calls.size();
  texture.Load(picture, 0, 10);
  texture.Load(picture, 10, -1);
  EXPECT_EQ(gl.calls.size(), calls);
  EXPECT_EQ(texture.GetName(), 1u);
  EXPECT_EQ(texture.GetContentWidth(), 4);
  EXPECT_EQ(texture.GetContentHeight(), 3);
  EXPECT_EQ(texture.GetTextureWidth(), 4);
}

TEST(Texture, AnEmptyPictureDeletesThePreviousTextureAndLeavesNone) {
  GlRecorder_t gl(false);
  ogl::Texture_t texture;
  texture.Load(gdi::DibSection_t(4, 4), 4, 4);
  gl.calls.clear();
  texture.Load(gdi::DibSection_t(0, 0), 5, 6);
  EXPECT_EQ(gl.Names(), (std::vector<std::string>{"DeleteTextures"}));
  // The count, then the name: one texture, named 1.
  EXPECT_EQ(gl.calls[0].args, (std::vector<double>{1, 1}));
  EXPECT_EQ(texture.GetName(), 0u);
  // The content size is taken over even though no texture exists.
  EXPECT_EQ(texture.GetContentWidth(), 5);
  EXPECT_EQ(texture.GetContentHeight(), 6);
  // With the name at 0, Release has nothing to delete, so the count stays at one.
  texture.Release();
  EXPECT_EQ(gl.Count("DeleteTextures"), 1u);
}

// The content size of 7 x 1 does not shape the upload: the picture goes up whole as 8 x 2. Each
// step is followed by its own GetError, which lets the next test tell the steps apart.
TEST(Texture, TheUploadIsBgraOfThePictureSize) {
  GlRecorder_t gl(false);
  ogl::Texture_t texture;
  texture.Load(gdi::DibSection_t(8, 2), 7, 1);
  EXPECT_EQ(gl.Names(), (std::vector<std::string>{"GenTextures", "GetError", "BindTexture", "GetError",
                                                  "TexImage2D", "GetError"}));
  EXPECT_EQ(gl.Of("TexImage2D")[0].args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 8, 2, 0, GL_BGRA,
                                                               GL_UNSIGNED_INT_8_8_8_8_REV}));
  EXPECT_EQ(texture.GetTextureWidth(), 8);
  EXPECT_EQ(texture.GetTextureHeight(), 2);
}

TEST(Texture, AFailedStepRaisesTheErrorCodeFromItsLineAndTheNameGoesNextTime) {
  const struct {
    const char* after;
    // The line that the exception carries for the step. Edits that move the throwing lines in the
    // texture's source need new numbers here.
    unsigned line;
  } cases[] = {{"GenTextures", 43}, {"BindTexture", 51}, {"TexImage2D", 68}};
  for (const auto& c : cases) {
    GlRecorder_t gl(false);
    // The call itself still succeeds in the recorder, and only the GetError after it reports the
    // failure. So GenTextures hands out name 1 even in the first case.
    gl.errorAfter[c.after] = GL_INVALID_VALUE;
    ogl::Texture_t texture;
    try {
      texture.Load(gdi::DibSection_t(4, 4), 4, 4);
      ADD_FAILURE() << c.after;
    } catch (const ogl::OpenglError_t& e) {
      // 1281 is 0x0501, the value of GL_INVALID_VALUE.
      EXPECT_EQ(e.GetMessage(), L"OpenGL error code: 1281") << c.after;
      EXPECT_EQ(e.GetLine(), c.line) << c.after;
      EXPECT_EQ(e.GetCode(), 1281u);
    }
    // The failed load keeps the name instead of dropping it, so Release can still delete the
    // texture, exactly once.
    EXPECT_EQ(texture.GetName(), 1u) << c.after;
    gl.errorAfter.clear();
    texture.Release();
    EXPECT_EQ(gl.Count("DeleteTextures"), 1u) << c.after;
  }
}

TEST(Texture, BindSetsClampingLinearFiltersAndTheModeAndRefusesOtherModes) {
  GlRecorder_t gl(false);
  ogl::Texture_t texture;
  const float coords[8] = {};
  texture.Bind(coords, GL_REPLACE);
  // Nothing is loaded yet, so Bind must not touch OpenGL at all.
  EXPECT_TRUE(gl.calls.empty());
  texture.Load(gdi::DibSection_t(2, 2), 2, 2);
  gl.calls.clear();
  texture.Bind(coords, GL_REPLACE);
  EXPECT_EQ(gl.Names(), (std::vector<std::string>{"TexCoordPointer", "TexParameteri", "TexParameteri",
                                                  "TexParameteri", "TexParameteri", "TexEnvi", "BindTexture"}));
  // The four calls are wrap S, wrap T and the two filters; the first and the last are checked by
  // value.
  EXPECT_EQ(gl.Of("TexParameteri")[0].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
  EXPECT_EQ(gl.Of("TexParameteri")[3].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
  EXPECT_EQ(gl.Of("TexEnvi")[0].args, (std::vector<double>{GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE}));
  for (GLint mode : {GL_MODULATE, GL_DECAL, GL_BLEND}) EXPECT_NO_THROW(texture.Bind(coords, mode));
  // GL_ADD is a valid mode to OpenGL, but Bind accepts only the four above and asserts.
  EXPECT_THROW(texture.Bind(coords, GL_ADD), glo::Assert_t);
}

TEST(TextureCaps, NextPowerOfTwo) {
  // The smallest power of two not below n, and 1 for zero or less. An exact power stays: 64 gives
  // 64, 65 gives 128.
  const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {33, 64}, {64, 64}, {65, 128}};
  for (const auto& [n, p] : cases) EXPECT_EQ(ogl::TextureCaps_t::NextPowerOfTwo(n), p) << n;
}

TEST(TextureCaps, MesaNeedsNoPowersOfTwoAndARejected15By5UploadMakesPicturesRoundUp) {
  // Declared first so that it outlives the recorder, whose forwarded calls need a current context.
  ogltest::OsMesaContext_t context(64, 64);
  ASSERT_TRUE(context.IsValid());
  EXPECT_FALSE(ogl::TextureCaps_t::Probe().NeedsPowerOfTwo());
  {
    GlRecorder_t gl(true);
    // Neither 15 nor 5 is a power of two. Refusing this one size makes Mesa look like a library
    // that needs them, while uploads of other sizes pass.
    gl.rejectWidth = 15;
    gl.rejectHeight = 5;
    EXPECT_TRUE(ogl::TextureCaps_t::Probe().NeedsPowerOfTwo());
    // Get keeps its answer, so the old one must go before it can show the rejection.
    ogl::TextureCaps_t::Forget();
    EXPECT_TRUE(ogl::TextureCaps_t::Get().NeedsPowerOfTwo());
    // Every picture now goes up in powers of two, with its own size as the
    // content.
    const ogl::ScalePtr_t camera = ogltest::TopDownCamera();
    const gdi::DibSection_t image(33, 17);
    ogl::ElevationMarker_t marker(ogltest::kScaleBase, *camera, image, 2, false, true, {}, {});
    marker.CreateTexture();
    // 33 x 17 rounds up side by side, to 64 and 32.
    EXPECT_EQ(marker.GetTexture().GetTextureWidth(), 64);
    EXPECT_EQ(marker.GetTexture().GetTextureHeight(), 32);
    EXPECT_EQ(marker.GetTexture().GetContentWidth(), 33);
    EXPECT_EQ(marker.GetTexture().GetContentHeight(), 17);
    // Argument 3 is the width, and the last upload is the marker's, not the probe's.
    EXPECT_EQ(gl.Of("TexImage2D").back().args[3], 64);
  }
  // The recorder is gone by now, so the answer found under it must not stay. The same call at the
  // end keeps this context's answer from reaching later tests.
  ogl::TextureCaps_t::Forget();
  EXPECT_FALSE(ogl::TextureCaps_t::Get().NeedsPowerOfTwo());
  ogl::TextureCaps_t::Forget();
}

}  // namespace
