/*
 * Checks how clips are found by name, whether they are synthesized or read from WAV files.
 * Synthesized clips are shared by the whole process, while files registered with a library belong
 * to that library and take precedence there. Callers hold plain AudioClip pointers, so much of the
 * checking is that a pointer stays valid and its samples unchanged after a name is replaced or a
 * library is gone.
 */
#include "engine/audio/clip_library.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/wav.hpp"
#include "engine/core/error.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

class ClipLibraryFiles : public testing::Test {
protected:
    // Writes a mono file at 22050 Hz with every sample at the same level, so a test can tell which
    // file a clip came from by reading one sample.
    std::string writeTone(const std::string& file, float level, size_t frames = 100) {
        const std::string path = dir.file(file);
        writeWav(path, std::vector<float>(frames, level), 1, 22050);
        return path;
    }

    test::TempDir dir;
    ClipLibrary lib;
};

TEST(ClipLibrary, MakesAClipOnceAndKeepsIt) {
    ClipLibrary lib;
    const AudioClip* click = lib.findClip("click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->name, "click");
    EXPECT_FALSE(click->samples.empty());
    EXPECT_EQ(lib.findClip("click"), click);
    // This view covers the first five characters of "click2" with no terminator after them, so the
    // lookup has to respect the view's length.
    EXPECT_EQ(lib.findClip(std::string_view("click2").substr(0, 5)), click);
}

TEST(ClipLibrary, EveryLibraryOfTheProcessSharesOneSynthesizedCopy) {
    const AudioClip* first = nullptr;
    {
        ClipLibrary gone;  // an engine that has closed: what it made stays for the next
        first = gone.findClip("bell");
        ASSERT_NE(first, nullptr);
    }
    ClipLibrary next;
    EXPECT_EQ(next.findClip("bell"), first);
    EXPECT_EQ(first->name, "bell");
    EXPECT_FALSE(first->samples.empty());
}

TEST_F(ClipLibraryFiles, AnAuthoredFileStaysInItsOwnLibrary) {
    // The temporary library is gone after this line, and the pointer is still good because
    // synthesized clips outlive the library that returned them.
    const AudioClip* shared = ClipLibrary().findClip("click");
    writeTone("click.wav", 0.25f);
    ASSERT_EQ(lib.addSearchDir(dir.path()), 1);
    EXPECT_NE(lib.findClip("click"), shared);
    EXPECT_EQ(ClipLibrary().findClip("click"), shared);
}

TEST(ClipLibrary, UnknownNamesAreNull) {
    ClipLibrary lib;
    EXPECT_EQ(lib.findClip("no_such_clip"), nullptr);
    EXPECT_EQ(lib.findClip(""), nullptr);
}

TEST_F(ClipLibraryFiles, AnAuthoredFileReplacesTheSynthesizedClipOfItsName) {
    const AudioClip* synthesized = lib.findClip("click");
    ASSERT_NE(synthesized, nullptr);
    // A copy of the samples, taken before the file is added, so the later comparison would show a
    // change made in place.
    const std::vector<float> before = synthesized->samples;
    writeTone("click.wav", 0.25f);
    writeTone("door_creak.wav", -0.5f);
    writeTone("notes.txt", 0.0f);  // not a .wav: ignored
    EXPECT_EQ(lib.addSearchDir(dir.path()), 2);

    const AudioClip* file = lib.findClip("click");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file, synthesized);
    EXPECT_EQ(file->sampleRate, 22050);
    ASSERT_EQ(file->samples.size(), 100u);
    EXPECT_NEAR(file->samples[50], 0.25f, 1e-4);
    // A voice may still be playing the synthesized clip: it stays intact.
    EXPECT_EQ(synthesized->samples, before);

    const AudioClip* creak = lib.findClip("door_creak");
    ASSERT_NE(creak, nullptr);
    EXPECT_NEAR(creak->samples[0], -0.5f, 1e-4);
    const auto names = lib.clipNames();
    // binary_search needs sorted input, so this also relies on clipNames() returning its names in
    // order. The count below checks that a replaced name is not listed twice.
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "door_creak"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "click"), 1);
}

TEST_F(ClipLibraryFiles, ReRegisteringANameKeepsTheOldClipAlive) {
    // The first pointer is kept across the second registration under the same name. Its samples
    // must still be readable and equal, even though findClip now returns the newer clip.
    const AudioClip* first = lib.registerFileClip("chime", writeTone("a.wav", 0.1f));
    const std::vector<float> firstSamples = first->samples;
    const AudioClip* second = lib.registerFileClip("chime", writeTone("b.wav", 0.2f));
    EXPECT_EQ(lib.findClip("chime"), second);
    EXPECT_EQ(first->samples, firstSamples);
}

TEST_F(ClipLibraryFiles, AMalformedFileIsALoadErrorNamingIt) {
    // Has the opening letters of a WAV file but no valid content, so the failure has to come from
    // parsing and not from skipping the file.
    const std::string bad = dir.write("broken.wav", "RIFF....WAVEjunk");
    try {
        lib.addSearchDir(dir.path());
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), bad);
        EXPECT_FALSE(e.fault().empty());
    }
}

TEST_F(ClipLibraryFiles, AMissingDirectoryAddsNothing) {
    // A directory that does not exist counts as zero clips and does not throw, unlike a malformed
    // file.
    EXPECT_EQ(lib.addSearchDir(dir.file("nope")), 0);
    EXPECT_EQ(lib.clipNames(), ClipLibrary().clipNames());
}

}  // namespace
}  // namespace fb
