#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    // Called inside the test, not while the parameter list is put together, so a failing builder
    // shows up under its own shape's name.
    std::function<std::shared_ptr<Mesh>()> build;
    Vector3 expectedMin;
    Vector3 expectedMax;
    bool convex;  // every face looks away from the centre of the bounds
};

// Test names and failure messages show the shape's name, not its bytes.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class Primitives : public ::testing::TestWithParam<Shape> {};

TEST_P(Primitives, AreWellFormedAndFaceOutward) {
    const Shape& shape = GetParam();
    const std::shared_ptr<Mesh> mesh = shape.build();
    ASSERT_TRUE(mesh->IsValid());
    ASSERT_GT(mesh->TriangleCount(), 0);
    ASSERT_EQ(mesh->Normals.size(), mesh->Vertices.size());
    ASSERT_EQ(mesh->Uv.size(), mesh->Vertices.size());
    const Bounds& bounds = mesh->LocalBounds();
    for (int axis = 0; axis < 3; ++axis) {
        const float* min = &bounds.Min.x;
        const float* max = &bounds.Max.x;
        EXPECT_NEAR(min[axis], (&shape.expectedMin.x)[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(max[axis], (&shape.expectedMax.x)[axis], 1e-4f) << "axis " << axis;
    }
    for (std::size_t i = 0; i < mesh->Triangles.size(); i += 3) {
        const std::uint32_t a = mesh->Triangles[i], b = mesh->Triangles[i + 1], c = mesh->Triangles[i + 2];
        const Vector3 face =
            Vector3::Cross(mesh->Vertices[b] - mesh->Vertices[a], mesh->Vertices[c] - mesh->Vertices[a]);
        ASSERT_GT(face.Magnitude(), 1e-7f) << "degenerate triangle " << i / 3;
        // The winding and the stored normals must agree, or lighting and culling disagree.
        const Vector3 normalSum = mesh->Normals[a] + mesh->Normals[b] + mesh->Normals[c];
        EXPECT_GT(Vector3::Dot(face, normalSum), 0.0f) << "triangle " << i / 3;
        if (shape.convex) {
            const Vector3 centroid = (mesh->Vertices[a] + mesh->Vertices[b] + mesh->Vertices[c]) / 3.0f;
            EXPECT_GT(Vector3::Dot(face, centroid - bounds.Center()), 0.0f) << "triangle " << i / 3 << " faces inward";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builders, Primitives,
    ::testing::Values(
        Shape{"Box",
              [] {
                  return MeshBuilder::Box({2, 3, 4});
              },
              {-1, -1.5f, -2},
              {1, 1.5f, 2},
              true},
        Shape{"Plane", [] { return MeshBuilder::Plane(4, 6, 3, 2); }, {-2, 0, -3}, {2, 0, 3}, false},
        Shape{"Quad", [] { return MeshBuilder::Quad(2, 1); }, {-1, -0.5f, 0}, {1, 0.5f, 0}, false},
        Shape{"Cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2, 16); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        Shape{"Sphere", [] { return MeshBuilder::Sphere(1, 16, 8); }, {-1, -1, -1}, {1, 1, 1}, true},
        Shape{"Stairs",
              [] { return MeshBuilder::Stairs(1.2f, 0.2f, 0.3f, 5); },
              {-0.6f, 0, 0},
              {0.6f, 1.0f, 1.5f},
              false}),
    [](const auto& shape) { return std::string(shape.param.name); });

// The test above cannot tell a plane facing up from one facing down, since winding and normals
// would still agree and flat shapes skip the outward check. The direction is therefore fixed here.
TEST(Primitives, PlaneAndQuadFaceTheWayTheirNamesSay) {
    const auto plane = MeshBuilder::Plane(1, 1);
    const auto quad = MeshBuilder::Quad(1, 1);
    for (const Vector3& normal : plane->Normals) EXPECT_EQ(normal, Vector3::Up());
    for (const Vector3& normal : quad->Normals) EXPECT_EQ(normal, Vector3::Back());
}

// The box is worked out axis by axis; it must be the very box around the eight corners moved
// one by one, to the bit, as culling, draw order and static batching all read it.
TEST(BoundsTransformed, IsToTheBitTheBoxAroundTheMovedCorners) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> any(-50, 50), angle(0, 360), scale(-3, 3);
    const auto around = [](const Bounds& box, const Matrix4x4& matrix) {
        Bounds result;
        for (int corner = 0; corner < 8; ++corner) {
            result.Encapsulate(
                matrix.MultiplyPoint3x4({(corner & 1) ? box.Max.x : box.Min.x, (corner & 2) ? box.Max.y : box.Min.y,
                                         (corner & 4) ? box.Max.z : box.Min.z}));
        }
        return result;
    };
    const auto bits = [](const Bounds& box) {
        return std::vector<float>{box.Min.x, box.Min.y, box.Min.z, box.Max.x, box.Max.y, box.Max.z};
    };
    for (int i = 0; i < 20000; ++i) {
        Bounds box;
        box.Encapsulate({any(random), any(random), any(random)});
        box.Encapsulate({any(random), any(random), any(random)});
        // Turns of a quarter (the level's walls) as well as any angle; mirrored scales too.
        const float turn = i % 2 ? angle(random) : 90.0f * static_cast<float>(i % 4);
        const Matrix4x4 matrix = Matrix4x4::TRS({any(random), any(random), any(random)},
                                                Quaternion::Euler({angle(random), turn, angle(random)}),
                                                {scale(random), scale(random), scale(random)});
        ASSERT_EQ(bits(box.Transformed(matrix)), bits(around(box, matrix))) << "case " << i;
    }
    EXPECT_TRUE(Bounds{}.Transformed(Matrix4x4::Identity()).IsEmpty());
}

// With three vertices the highest index allowed is 2, so 3 is the first one to fail. A count of
// indices that is no multiple of three fails as well. Normals may be left out, as in the first
// check, but if there are some their number must match the vertices.
TEST(MeshValidity, CatchesIndicesOutsideTheVertices) {
    Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.Triangles = {0, 1, 2};
    EXPECT_TRUE(mesh.IsValid());
    mesh.Triangles = {0, 1, 3};
    EXPECT_FALSE(mesh.IsValid());
    mesh.Triangles = {0, 1};
    EXPECT_FALSE(mesh.IsValid());
    mesh.Triangles = {0, 1, 2};
    mesh.Normals = {{0, 0, 1}};
    EXPECT_FALSE(mesh.IsValid());
}

// Here the first edge is +z and the second +x, and their cross product is (0, 1, 0), so this order
// of corners must give normals pointing up.
TEST(MeshNormals, FollowTheWinding) {
    Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // clockwise seen from above
    mesh.Triangles = {0, 1, 2};
    mesh.RecalculateNormals();
    for (const Vector3& normal : mesh.Normals) EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
}

TEST(CameraMath, ProjectsTheGameAxesOntoTheScreen) {
    // A camera at the origin looking along +z: right of it is +x on screen, above is +y.
    const Matrix4x4 viewProjection =
        CameraMath::Perspective(60, 1, 0.1f, 100) * CameraMath::ViewMatrix(Vector3::Zero(), Quaternion::Identity());
    const Vector3 ahead = viewProjection.MultiplyPoint({0, 0, 5});
    // Half of 60 degrees has a tangent of about 0.577, so at a depth of 5 the view reaches 2.89 to
    // each side and a point at 1 lands near 0.35, well past the 0.1 asked for.
    const Vector3 right = viewProjection.MultiplyPoint({1, 0, 5});
    const Vector3 above = viewProjection.MultiplyPoint({0, 1, 5});
    const Vector3 near = viewProjection.MultiplyPoint({0, 0, 1});
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_GT(right.x, 0.1f);
    EXPECT_GT(above.y, 0.1f);
    EXPECT_LT(near.z, ahead.z);  // nearer points have smaller depth
    // Depth runs from -1 to 1 between the near and far planes, and a point at 5 lies between 0.1
    // and 100.
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
}

TEST(Frustum, KeepsWhatIsInViewAndDropsWhatIsBehindOrBeside) {
    const Matrix4x4 viewProjection = CameraMath::Perspective(60, 16.0f / 9.0f, 0.1f, 50) *
                                     CameraMath::ViewMatrix(Vector3::Zero(), Quaternion::Identity());
    const Frustum frustum(viewProjection);
    const auto box = [](Vector3 center, float half) {
        Bounds b;
        b.Encapsulate(center - Vector3{half, half, half});
        b.Encapsulate(center + Vector3{half, half, half});
        return b;
    };
    EXPECT_TRUE(frustum.Intersects(box({0, 0, 5}, 0.5f)));
    EXPECT_FALSE(frustum.Intersects(box({0, 0, -5}, 0.5f)));  // behind
    EXPECT_FALSE(frustum.Intersects(box({40, 0, 5}, 0.5f)));  // far to the right
    EXPECT_FALSE(frustum.Intersects(box({0, 0, 80}, 0.5f)));  // past the far plane
    EXPECT_TRUE(frustum.Intersects(box({0, 0, 0}, 2.0f)));    // around the camera
    EXPECT_FALSE(frustum.Intersects(Bounds{}));
}

TEST(LightSelection, TakesDirectionalThenNearestWithinRangeUpToTheLimit) {
    DrawItem item;
    item.WorldBounds.Encapsulate({-1, 0, -1});
    item.WorldBounds.Encapsulate({1, 2, 1});
    std::vector<LightItem> lights(5);
    lights[0].Position = {0, 1, 9};   // 8 m away, range 10: touches
    lights[1].Position = {0, 1, 3};   // 2 m away
    lights[2].Position = {0, 1, 20};  // out of range
    lights[3].Type = LightType::Directional;
    lights[4].Position = {0, 1, 0};
    lights[4].Intensity = 0;  // switched off by intensity
    EXPECT_EQ(SelectLights(item, lights, 8), (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(SelectLights(item, lights, 2), (std::vector<int>{3, 1}));
}

// A mesh with baked light has its steady lamps in it already; a spot counts only where its
// cone reaches the box, so a draw beside the flashlight's beam is compiled without it.
TEST(LightSelection, SkipsBakedLampsOnBakedMeshesAndSpotsThatMissTheBox) {
    Mesh plain;
    plain.Vertices = {{-1, 0, -1}, {1, 2, 1}};
    Mesh baked = plain;
    baked.BakedLight.assign(2, Color{0.2f, 0.2f, 0.2f, 1});
    std::vector<LightItem> lights(4);
    lights[0].Position = {0, 1, 3};
    lights[0].Baked = true;          // a steady lamp
    lights[1].Position = {0, 1, 4};  // a flickering one
    const auto spot = [](Vector3 at, Vector3 towards) {
        LightItem light;
        light.Type = LightType::Spot;
        light.Position = at;
        light.Direction = towards;
        light.SpotAngle = 50;
        return light;
    };
    lights[2] = spot({0, 1, -4}, {0, 0, 1});   // shines at the box
    lights[3] = spot({0, 1, -4}, {0, 0, -1});  // shines away from it
    struct Case {
        const char* name;
        const Mesh* mesh;
        Vector3 boxCentre;
        std::vector<int> chosen;
    };
    const std::vector<Case> cases = {
        {"unbaked: every light in reach", &plain, {0, 1, 0}, {0, 1, 2}},
        {"baked: not its steady lamp", &baked, {0, 1, 0}, {1, 2}},
        {"beside the beam, near its apex", &plain, {3.5f, 1, -3}, {0, 1}},
    };
    for (const Case& c : cases) {
        DrawItem item;
        item.Geometry = c.mesh;
        item.WorldBounds.Encapsulate(c.boxCentre - Vector3{1, 1, 1});
        item.WorldBounds.Encapsulate(c.boxCentre + Vector3{1, 1, 1});
        EXPECT_EQ(SelectLights(item, lights, 8), c.chosen) << c.name;
    }
}

TEST(ImageFiles, RoundTripThroughPngAndRefuseDamagedFiles) {
    Image picture;
    picture.Width = 3;
    picture.Height = 2;
    for (int i = 0; i < 6; ++i) {
        // Red rises and green falls from pixel to pixel, so swapped channels, rows or columns
        // would show in the comparison.
        const auto v = static_cast<std::uint8_t>(i * 40);
        picture.Pixels.insert(picture.Pixels.end(), {v, static_cast<std::uint8_t>(255 - v), 7, 255});
    }
    const std::string good = ::testing::TempDir() + "picture.png";
    ASSERT_TRUE(picture.SavePng(good));
    const Image loaded = Image::Load(good);
    EXPECT_EQ(loaded.Width, 3);
    EXPECT_EQ(loaded.Height, 2);
    EXPECT_EQ(loaded.Pixels, picture.Pixels);

    const std::string damaged = ::testing::TempDir() + "damaged.png";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(damaged) << "\x89PNG not really";
    Log::StartCapture();
    EXPECT_EQ(Texture::Load(damaged), nullptr);
    EXPECT_EQ(Texture::Load(::testing::TempDir() + "missing.png"), nullptr);
    Log::StopCapture();
    EXPECT_TRUE(Log::CapturedContains("damaged.png"));
    EXPECT_TRUE(Log::CapturedContains("missing.png"));

    // A chunk after the header whose type is binary: the decoder quotes it, the line must not.
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 41u);
    // A PNG file has 8 bytes of signature and a header chunk of 25, so the next chunk starts at
    // byte 33. Its length takes 4 bytes and its type the 4 from byte 37, which are replaced here.
    // The size check above makes sure that they exist.
    bytes.replace(37, 4, "\x01\xFE\x80\x1B");
    const std::string binaryChunk = ::testing::TempDir() + "binary-chunk.png";
    std::ofstream(binaryChunk, std::ios::binary) << bytes;
    Log::StartCapture();
    EXPECT_TRUE(Image::Load(binaryChunk).IsEmpty());
    ASSERT_EQ(Log::Captured().size(), 1u);
    const std::string line = Log::Captured()[0].text;
    Log::StopCapture();
    EXPECT_NE(line.find("binary-chunk.png"), std::string::npos) << line;
    // Only printable ASCII may reach the log, so the four replaced bytes must have been left out
    // or written in another form.
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; })) << line;
}

// A disk that takes nothing may only say so when the file is closed: the picture is not
// reported as written.
TEST(ImageFiles, APictureThatCannotBeWrittenSaysSo) {
    Image picture;
    picture.Width = 2;
    picture.Height = 2;
    picture.Pixels.assign(16, 200);
    for (const std::string& path : {std::string("/dev/full"), ::testing::TempDir() + "no-such-folder/picture.png"}) {
        SCOPED_TRACE(path);
        Log::StartCapture();
        EXPECT_FALSE(picture.SavePng(path));
        Log::StopCapture();
        EXPECT_EQ(Log::CapturedCount("Image: cannot write \"" + path + "\": "), 1);
    }
}

// A picture file is sized at its load and decoded behind it (the loader thread, or whoever asks
// for the pixels first); a file damaged past its header turns out empty with one line then.
TEST(TextureFiles, KnowTheirSizeAtOnceAndTheirPixelsWhenAsked) {
    Image picture;
    picture.Width = 4;
    picture.Height = 3;
    for (int i = 0; i < 12; ++i)
        picture.Pixels.insert(picture.Pixels.end(), {static_cast<std::uint8_t>(i * 20), 9, 200, 255});
    const std::string good = ::testing::TempDir() + "deferred.png";
    ASSERT_TRUE(picture.SavePng(good));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = ::testing::TempDir() + "cut-after-header.png";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 40);

    Log::StartCapture();
    // Many at once, so some are still waiting for the loader when their pixels are asked for,
    // and one dropped before its turn.
    std::vector<std::shared_ptr<Texture>> loaded;
    for (int i = 0; i < 20; ++i) loaded.push_back(Texture::Load(good));
    Texture::Load(good).reset();
    for (const auto& texture : loaded) {
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 4);
        EXPECT_EQ(texture->Height(), 3);
        EXPECT_EQ(texture->Pixels().Pixels, picture.Pixels);
    }
    const std::shared_ptr<Texture> damaged = Texture::Load(cut);
    ASSERT_NE(damaged, nullptr) << "its header is whole";
    EXPECT_EQ(damaged->Width(), 4);
    EXPECT_TRUE(Log::Captured().empty()) << "nothing said until the pixels are wanted";
    EXPECT_TRUE(damaged->Pixels().IsEmpty());
    EXPECT_TRUE(damaged->Pixels().IsEmpty());
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("cut-after-header.png"), std::string::npos);
    Log::StopCapture();
}

TEST(ImageMipmaps, EachLevelHalvesTheSizeAndAveragesTheBlocks) {
    Image picture;
    picture.Width = 4;
    picture.Height = 2;
    // Left block: 0, 10, 20, 31 (mean 15.25, rounds to 15); right block all 200, alpha 100.
    const std::uint8_t values[8] = {0, 10, 200, 200, 20, 31, 200, 200};
    for (const std::uint8_t v : values)
        picture.Pixels.insert(picture.Pixels.end(), {v, v, v, v == 200 ? std::uint8_t{100} : std::uint8_t{255}});
    const Image half = picture.HalfSize();
    ASSERT_EQ(half.Width, 2);
    ASSERT_EQ(half.Height, 1);
    EXPECT_EQ(half.Pixels, (std::vector<std::uint8_t>{15, 15, 15, 255, 200, 200, 200, 100}));

    struct Size {
        int width, height, halfWidth, halfHeight;
    };
    for (const Size size : {Size{1, 1, 1, 1}, Size{5, 3, 2, 1}, Size{1, 6, 1, 3}, Size{768, 1024, 384, 512}}) {
        Image level;
        level.Width = size.width;
        level.Height = size.height;
        level.Pixels.assign(static_cast<std::size_t>(size.width) * size.height * 4, 77);
        const Image smaller = level.HalfSize();
        EXPECT_EQ(smaller.Width, size.halfWidth) << size.width << "x" << size.height;
        EXPECT_EQ(smaller.Height, size.halfHeight) << size.width << "x" << size.height;
        EXPECT_EQ(smaller.Pixels,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(size.halfWidth) * size.halfHeight * 4, 77));
    }
}

}  // namespace
