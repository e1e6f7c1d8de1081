// Tests of the generator itself: the files it writes and the faults it reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Bmp.h"
#include "ByteIo.h"
#include "ContentError.h"
#include "LoudnessMeter.h"
#include "Music.h"
#include "PixelArt.h"
#include "SongParser.h"
#include "SoundRecipe.h"
#include "Svg.h"
#include "TextSource.h"
#include "Wav.h"

namespace {

// Each entry is a key character, red, green and blue values, and a name. The '.' entry is magenta,
// and the Palette test below shows that only '.' may be magenta and that '.' must be. Pictures
// read '.' as kTransparent.
const char* kPaletteText =
    ". 255 0 255 transparent\n"
    "K 18 14 26 outline\n"
    "R 218 60 56 red\n"
    "G 84 176 80 green\n";

// The palette is parsed anew from kPaletteText on each call, under the name "palette.txt", so each
// test gets its own copy.
Palette TestPalette() { return ParsePalette(SplitText("palette.txt", kPaletteText)); }

// Runs f, which must throw ContentError, and returns it for inspection.
template <typename F>
ContentError ExpectContentError(F f) {
  // Only ContentError is caught here. Any other exception leaves f and fails the test through
  // gtest.
  try {
    f();
  } catch (const ContentError& error) {
    return error;
  }
  ADD_FAILURE() << "no ContentError was thrown";
  return ContentError("", 0, "");
}

// A text that a reader must refuse: the line and words its fault names.
struct FaultCase {
  // The whole content handed to SplitText, so each case is read as a fresh file.
  const char* text;
  // The line the fault must name, counted from 1 with blank and comment lines included. 0 means
  // the fault concerns the file as a whole, as when no 'layer' or no 'song' is present.
  int line;
  // A fragment that must appear somewhere in the fault's message, not the whole message.
  const char* words;
};

// Each case's text, read by read(source) under the name file, must fail with
// a fault that names the file, the case's line and its words.
template <typename Read>
void ExpectFaults(const std::string& file, const std::vector<FaultCase>& cases, Read read) {
  for (const FaultCase& c : cases) {
    // The same file name is used for every case, so error.file must come back as exactly that
    // name.
    const ContentError error = ExpectContentError([&] { read(SplitText(file, c.text)); });
    EXPECT_EQ(error.file, file) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.words), std::string::npos)
        << "message '" << error.message << "' for:\n"
        << c.text;
    const std::string where = c.line > 0 ? file + ":" + std::to_string(c.line) : file;
    EXPECT_EQ(std::string(error.what()).rfind(where + ": ", 0), 0u) << error.what();
  }
}

}  // namespace

// ---------------------------------------------------------------- BMP

TEST(Bmp, HeaderDescribesAnUncompressed24BitPicture) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.pixels.assign(6, Rgb{1, 2, 3});
  // A 3 x 2 picture of one colour. Only the header matters here; the pixel order is checked in the
  // next test.
  const std::vector<uint8_t> bytes = EncodeBmp(image);

  // 3 pixels * 3 bytes = 9, padded to 12 bytes per row.
  const uint32_t stride = 12;
  // 54 bytes are the 14-byte file header plus the 40-byte info header. Each row's 9 bytes are
  // padded to 12, since BMP rows are whole multiples of 4 bytes.
  ASSERT_EQ(bytes.size(), 54u + stride * 2);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // The size field at offset 2 must count every byte, header included.
  EXPECT_EQ(GetU32(bytes, 2), bytes.size()) << "file size field";
  EXPECT_EQ(GetU32(bytes, 10), 54u) << "pixel data offset";
  EXPECT_EQ(GetU32(bytes, 14), 40u) << "BITMAPINFOHEADER size";
  EXPECT_EQ(static_cast<int32_t>(GetU32(bytes, 18)), 3) << "width";
  // A positive height means the first stored row is the picture's bottom row.
  EXPECT_EQ(static_cast<int32_t>(GetU32(bytes, 22)), 2) << "height, positive for bottom-up";
  EXPECT_EQ(GetU16(bytes, 26), 1u) << "planes";
  EXPECT_EQ(GetU16(bytes, 28), 24u) << "bits per pixel";
  EXPECT_EQ(GetU32(bytes, 30), 0u) << "BI_RGB";
  // The image size field counts the padding: 12 * 2 = 24.
  EXPECT_EQ(GetU32(bytes, 34), stride * 2) << "image size";
}

TEST(Bmp, RowsAreBottomUpBlueGreenRedAndPaddedWithZeros) {
  Image image;
  image.width = 1;
  image.height = 2;
  image.pixels = {Rgb{10, 20, 30}, Rgb{40, 50, 60}};  // top, bottom
  const std::vector<uint8_t> bytes = EncodeBmp(image);
  // One pixel is 3 bytes, padded to a 4-byte row, so the file is 54 + 4 * 2 = 62 bytes.
  ASSERT_EQ(bytes.size(), 54u + 4 * 2);
  // First stored row is the bottom pixel.
  EXPECT_EQ(bytes[54], 60);
  // Colours are stored blue first, so the bottom pixel Rgb{40, 50, 60} appears as 60, 50, 40.
  EXPECT_EQ(bytes[55], 50);
  EXPECT_EQ(bytes[56], 40);
  EXPECT_EQ(bytes[57], 0) << "row padding";
  // The second stored row is the top pixel {10, 20, 30}, also reversed.
  EXPECT_EQ(bytes[58], 30);
  EXPECT_EQ(bytes[59], 20);
  EXPECT_EQ(bytes[60], 10);
  EXPECT_EQ(bytes[61], 0) << "row padding";
}

// Widths 1 to 9 give rows of 3 * width bytes, which need 1, 2, 3 and 0 padding bytes in turn
// (width 1 -> 1, 2 -> 2, 3 -> 3, 4 -> 0). Every padding case is therefore written and read back at
// least twice.
TEST(Bmp, EveryWidthRoundTripsThroughItsPadding) {
  for (int width = 1; width <= 9; ++width) {
    Image image;
    image.width = width;
    image.height = 3;
    // Each pixel gets a different red and green from its index, so a row written in the wrong
    // order or shifted by its padding would not decode equal. The index is at most 26, so it fits
    // uint8_t.
    for (int i = 0; i < width * 3; ++i) {
      image.pixels.push_back(Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    }
    const std::vector<uint8_t> bytes = EncodeBmp(image);
    // After the 54-byte header, the data must be a whole number of 4-byte-aligned rows.
    EXPECT_EQ((bytes.size() - 54) % 4, 0u) << "width " << width;
    const Image back = DecodeBmp(bytes);
    ASSERT_EQ(back.width, width);
    ASSERT_EQ(back.height, 3);
    EXPECT_TRUE(back.pixels == image.pixels) << "width " << width;
  }
}

// ---------------------------------------------------------------- SVG icon

TEST(Svg, TheOpaquePixelsAreCentredInASquareAndRunsMerged) {
  const Image image = ParsePicture(SplitText("icon.pix",
                                             "size 5 2\n"
                                             "grid\n"
                                             ".RRG.\n"
                                             ".KK..\n"),
                                   TestPalette());
  // Rows ".RRG." and ".KK.." have opaque columns 1 to 3 and rows 0 to 1, a 3 x 2 box. Squared to 3
  // x 3, the spare row is split evenly, so the view starts half a row above: y = 0 - (3 - 2) / 2 =
  // -0.5.
  const std::string svg = EncodeSvg(image);
  // Columns 1 to 3 and rows 0 to 1 are opaque: a 3 x 3 view, half a row above.
  EXPECT_NE(svg.find("viewBox=\"1 -0.5 3 3\""), std::string::npos) << svg;
  // crispEdges keeps the unit squares sharp when the icon is scaled.
  EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos) << svg;
  // The two neighbouring R pixels merge into one 2-wide rect. 218, 60, 56 written as hex is
  // da3c38.
  EXPECT_NE(svg.find("<rect x=\"1\" y=\"0\" width=\"2\" height=\"1\" fill=\"#da3c38\"/>"),
            std::string::npos)
      << svg;
  // G touches the R run but differs in colour, so it gets its own 1-wide rect.
  EXPECT_NE(svg.find("<rect x=\"3\" y=\"0\" width=\"1\" height=\"1\" fill=\"#54b050\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect x=\"1\" y=\"1\" width=\"2\" height=\"1\" fill=\"#120e1a\"/>"),
            std::string::npos)
      << svg;
  // Counts every "<rect" in the output. Exactly three means the runs were merged and no rect was
  // emitted for a '.' pixel.
  size_t rects = 0;
  for (size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1))
    ++rects;
  EXPECT_EQ(rects, 3u) << "transparent pixels are drawn\n" << svg;

  const Image empty = ParsePicture(SplitText("empty.pix", "size 2 1\ngrid\n..\n"), TestPalette());
  // With no opaque pixel there is no box to frame, and encoding throws instead of writing an empty
  // icon.
  EXPECT_THROW(EncodeSvg(empty), std::runtime_error);
}

// ---------------------------------------------------------------- pictures

TEST(Picture, GridCharactersBecomePaletteColours) {
  const Image image = ParsePicture(SplitText("dot.pix",
                                             "size 3 2\n"
                                             "grid\n"
                                             ".KR\n"
                                             "GG.\n"),
                                   TestPalette());
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  // At takes column then row. '.' gives kTransparent rather than its palette magenta.
  EXPECT_EQ(image.At(0, 0), kTransparent);
  EXPECT_EQ(image.At(1, 0), (Rgb{18, 14, 26}));
  EXPECT_EQ(image.At(2, 0), (Rgb{218, 60, 56}));
  EXPECT_EQ(image.At(0, 1), (Rgb{84, 176, 80}));
  EXPECT_EQ(image.At(2, 1), kTransparent);
}

TEST(Picture, ColourLinesOverrideThePaletteForThatPictureOnly) {
  const Palette palette = TestPalette();
  // Lines end in CR LF here, a '#' starts a trailing comment, and 'colour' both redefines the
  // existing key R and adds the new key z.
  const Image image = ParsePicture(SplitText("own.pix",
                                             "size 2 1\r\n"
                                             "colour R 1 2 3   # a darker red here\r\n"
                                             "colour z 9 9 9\r\n"
                                             "grid\r\n"
                                             "Rz\r\n"),
                                   palette);
  EXPECT_EQ(image.At(0, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(image.At(1, 0), (Rgb{9, 9, 9}));
  // The caller's palette still maps R to the shared red after the picture redefined it.
  EXPECT_EQ(palette.colours.at('R'), (Rgb{218, 60, 56})) << "shared palette untouched";
}

TEST(Picture, FaultsNameTheFileAndLine) {
  const Palette palette = TestPalette();
  ExpectFaults("hero.pix",
               {
                   {"size 3 1\ngrid\nKKKK\n", 3, "4 characters wide"},
                   {"size 2 1\ngrid\nKx\n", 3, "'x' at column 2"},
                   {"size 2 2\ngrid\nKK\n", 3, "1 rows, not 2"},
                   {"size 2 1\ngrid\nKK\nKK\n", 4, "more than 1"},
                   {"grid\nKK\n", 1, "before 'size'"},
                   {"size 0 4\n", 1, "outside the range"},
                   {"size 2\n", 1, "takes 2 values"},
                   {"\nsize 2 1\nshape round\n", 3, "unknown keyword 'shape'"},
                   {"size 1 1\ncolour Q 255 0 255\ngrid\nQ\n", 2, "transparent colour"},
                   {"size 1 1\ncolour Q 300 0 0\ngrid\nQ\n", 2, "'300' is outside"},
               },
               [&](const TextSource& source) { ParsePicture(source, palette); });
}

// Magenta under any key but '.', a '.' that is not magenta, a repeated key, and a two-character
// key are each refused on their own line.
TEST(Palette, OnlyTheDotMayBeMagentaAndTheDotMustBe) {
  ContentError error =
      ExpectContentError([] { ParsePalette(SplitText("palette.txt", "K 0 0 0\nM 255 0 255\n")); });
  EXPECT_EQ(error.line, 2);
  error = ExpectContentError([] { ParsePalette(SplitText("palette.txt", ". 0 0 0\n")); });
  EXPECT_EQ(error.line, 1);
  error = ExpectContentError([] { ParsePalette(SplitText("palette.txt", "K 0 0 0\nK 1 1 1\n")); });
  EXPECT_EQ(error.line, 2);
  EXPECT_NE(error.message.find("already"), std::string::npos);
  error = ExpectContentError([] { ParsePalette(SplitText("palette.txt", "KK 0 0 0\n")); });
  EXPECT_EQ(error.line, 1);
}

// ---------------------------------------------------------------- WAV

TEST(Wav, HeaderAndSampleCountMatchTheSound) {
  SoundBuffer audio;
  audio.channels = 2;
  // With 2 channels, these six samples make three frames.
  audio.samples = {0.0f, 1.0f, -1.0f, 0.5f, 0.25f, -0.25f};
  const std::vector<uint8_t> bytes = EncodeWav(audio);
  // A 44-byte header plus 6 samples of 2 bytes each.
  ASSERT_EQ(bytes.size(), 44u + 6 * 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size counts everything after its own 8 bytes.
  EXPECT_EQ(GetU32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(GetU32(bytes, 16), 16u);
  EXPECT_EQ(GetU16(bytes, 20), 1u) << "PCM";
  EXPECT_EQ(GetU16(bytes, 22), 2u) << "channels";
  EXPECT_EQ(GetU32(bytes, 24), 22050u) << "sample rate";
  // Byte rate = 22050 frames * 2 channels * 2 bytes, and block align is one frame: 4 bytes.
  EXPECT_EQ(GetU32(bytes, 28), 22050u * 4) << "byte rate";
  EXPECT_EQ(GetU16(bytes, 32), 4u) << "block align";
  EXPECT_EQ(GetU16(bytes, 34), 16u) << "bits per sample";
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  // The data chunk holds 6 * 2 = 12 bytes.
  EXPECT_EQ(GetU32(bytes, 40), 12u);

  const WavInfo info = DecodeWav(bytes);
  ASSERT_EQ(info.samples.size(), 6u);
  EXPECT_EQ(info.samples[0], 0);
  // Full scale maps to 32767 both ways, so -1.0 gives -32767, not -32768. Half scale, 0.5 * 32767
  // = 16383.5, rounds to 16384, and -0.25 * 32767 = -8191.75 rounds to -8192.
  EXPECT_EQ(info.samples[1], 32767);
  EXPECT_EQ(info.samples[2], -32767);
  EXPECT_EQ(info.samples[3], 16384);
  EXPECT_EQ(info.samples[5], -8192);
}

TEST(Wav, OutOfRangeSamplesAreLimitedNotWrapped) {
  SoundBuffer audio;
  // Scaled by 32767, 1.5 would be 49150, which does not fit an int16_t. Both values must come out
  // at the ends of the range instead.
  audio.samples = {1.5f, -3.0f};
  const WavInfo info = DecodeWav(EncodeWav(audio));
  EXPECT_EQ(info.samples[0], 32767);
  EXPECT_EQ(info.samples[1], -32767);
}

// ---------------------------------------------------------------- measures

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine at level (fraction of full scale) on the given channels; a silent
// channel of a stereo sound when only the left sounds.
SoundBuffer Sine(double hz, double level, double seconds, int channels, bool leftOnly = false) {
  SoundBuffer audio;
  audio.channels = channels;
  // Frames are truncated from seconds * kSampleRate. Samples are stored interleaved, one value per
  // channel in each frame.
  const size_t frames = static_cast<size_t>(seconds * kSampleRate);
  for (size_t f = 0; f < frames; ++f) {
    const float s =
        static_cast<float>(level * std::sin(2.0 * 3.14159265358979 * hz * f / kSampleRate));
    // With leftOnly, every channel after the first is written as 0.
    for (int c = 0; c < channels; ++c) audio.samples.push_back(leftOnly && c > 0 ? 0.0f : s);
  }
  return audio;
}

// The level of the component of audio's first channel at hz, as a
// fraction of full scale (a Hann-windowed single-bin Fourier transform).
double Amplitude(const SoundBuffer& audio, double hz) {
  // Only channel 0 is read, at stride channels. frames must be at least 2, since the window
  // divides by frames - 1.
  const size_t frames = audio.Frames();
  const size_t channels = static_cast<size_t>(audio.channels);
  double re = 0.0;
  double im = 0.0;
  double windowSum = 0.0;
  for (size_t f = 0; f < frames; ++f) {
    // A Hann window, 0 at both ends and 1 in the middle. It keeps a tone that does not fill whole
    // cycles from spreading into the measured bin.
    const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * f / (frames - 1));
    const double angle = 2.0 * kPi * hz * f / kSampleRate;
    re += window * audio.samples[f * channels] * std::cos(angle);
    im += window * audio.samples[f * channels] * std::sin(angle);
    windowSum += window;
  }
  // A sine of level L correlates to about L / 2 times the window's sum, so doubling and dividing
  // by that sum gives L back. A sine at 0.5 reads as about 0.5.
  return 2.0 * std::hypot(re, im) / windowSum;
}

// The RMS of audio's first channel between two times, in seconds.
double RmsBetween(const SoundBuffer& audio, double from, double to) {
  const size_t channels = static_cast<size_t>(audio.channels);
  // Frames run from from * kSampleRate up to, but not including, to * kSampleRate. For example,
  // 0.2 to 0.8 s is frames 4410 to 17639. to must exceed from, and both must lie inside the audio.
  const size_t first = static_cast<size_t>(from * kSampleRate);
  const size_t last = static_cast<size_t>(to * kSampleRate);
  double sum = 0.0;
  for (size_t f = first; f < last; ++f)
    sum += audio.samples[f * channels] * audio.samples[f * channels];
  return std::sqrt(sum / (last - first));
}

}  // namespace

TEST(Meter, LoudnessReadsAsTheGameHearsIt) {
  // The reference tone: 997 Hz at half scale on both speakers is -6.0 LUFS,
  // whether the file is stereo or mono (the mixer plays mono on both).
  EXPECT_NEAR(LoudnessMeter(Sine(997, 0.5, 2, 2)).Integrated(), -6.0, 0.1);
  // A mono file is expected to read the same as stereo with both sides equal.
  EXPECT_NEAR(LoudnessMeter(Sine(997, 0.5, 2, 1)).Integrated(), -6.0, 0.1);
  // Silence on the right halves the power, one speaker of two: 10 * log10(0.5) ≈ -3 LU, so -6
  // becomes -9.
  EXPECT_NEAR(LoudnessMeter(Sine(997, 0.5, 2, 2, true)).Integrated(), -9.0, 0.1);
  // K-weighting: deep bass counts for less than the same level at 1 kHz.
  EXPECT_LT(LoudnessMeter(Sine(40, 0.5, 2, 1)).Integrated(), -8.0);

  // Ten seconds at -6 LUFS, then ten at -26: both count in the range and
  // over the whole, but the integrated figure gates out what lies more than
  // 10 LU under the mean.
  SoundBuffer steps = Sine(997, 0.5, 20, 1);
  // The file is mono, so the second half of the samples is the last 10 s. Scaling by 0.1 lowers it
  // 20 dB, to -26 LUFS.
  for (size_t i = steps.samples.size() / 2; i < steps.samples.size(); ++i) steps.samples[i] *= 0.1f;
  const SoundFigures figures = MeasureSound(steps);
  // A 20 s sound counts as a loop, whereas the 0.2 s one below does not.
  EXPECT_TRUE(figures.loop);
  // The -26 half lies more than 10 LU under the loud half, so gating leaves only the -6 half.
  EXPECT_NEAR(figures.loudness, -6.0, 0.1);
  // Whole averages power without gating: (1 + 0.01) / 2 ≈ 0.505 of the loud half's power, about -3
  // LU, so -6 becomes -9.
  EXPECT_NEAR(LoudnessMeter(steps).Whole(), -9.0, 0.1);
  EXPECT_NEAR(figures.range, 20.0, 0.5);
  // The seam is the step from the quiet end to the loud start: -6 - (-26) = +20.
  EXPECT_NEAR(figures.seam, 20.0, 0.1) << "a loud start after a quiet end";
  EXPECT_FALSE(MeasureSound(Sine(997, 0.5, 0.2, 1)).loop) << "an effect is not a loop";

  SoundBuffer offset = Sine(100, 0.25, 1, 2);
  // Even indices are the left channel, which is raised by 0.1.
  for (size_t i = 0; i < offset.samples.size(); i += 2) offset.samples[i] += 0.1f;
  const Levels levels = MeasureLevels(offset);
  ASSERT_EQ(levels.dc.size(), 2u);
  // One second of 100 Hz is 100 whole cycles, so the sine averages out and only the 0.1 offset
  // remains on the left.
  EXPECT_NEAR(levels.dc[0], 0.1, 1e-3);
  EXPECT_NEAR(levels.dc[1], 0.0, 1e-3);
  // The peak is 0.25 + 0.1 on the left channel.
  EXPECT_NEAR(levels.peak, 0.35, 1e-3);
}

// ---------------------------------------------------------------- sound recipes

TEST(Sound, LengthFollowsTheLastLayerAndStartsAndEndsInSilence) {
  const SoundRecipe recipe = ParseSoundRecipe(SplitText("beep.sfx",
                                                        "layer\n"
                                                        "  wave square\n"
                                                        "  length 0.1\n"
                                                        "  freq 440\n"
                                                        "  envelope 0.01 0.02 0.5 0.03\n"
                                                        "  volume 0.5\n"
                                                        "layer\n"
                                                        "  wave sine\n"
                                                        "  at 0.05\n"
                                                        "  length 0.15\n"
                                                        "  freq A5 A4\n"));
  ASSERT_EQ(recipe.layers.size(), 2u);
  // Note names become hertz: A5 is 880 and A4 is 440, the sweep's start and end.
  EXPECT_NEAR(recipe.layers[1].startHz, 880.0, 1e-6);
  EXPECT_NEAR(recipe.layers[1].endHz, 440.0, 1e-6);
  const SoundBuffer audio = RenderSound(recipe, "beep.sfx");
  // The second layer ends at 0.05 + 0.15 = 0.2 s, after the first layer's 0.1 s, so the sound is
  // ceil(0.2 * 22050) = 4410 frames.
  EXPECT_EQ(audio.Frames(), static_cast<size_t>(std::ceil(0.2 * kSampleRate)));
  EXPECT_LT(std::fabs(audio.samples.front()), 0.01f) << "starts without a click";
  EXPECT_LT(std::fabs(audio.samples.back()), 0.01f) << "ends without a click";
  const Levels loudness = MeasureLevels(audio);
  EXPECT_GT(loudness.peak, 0.3);
  EXPECT_LE(loudness.peak, 1.0);
  EXPECT_GT(loudness.rms, 0.05);
}

TEST(Sound, ASquareWaveHasItsPitch) {
  const SoundRecipe recipe = ParseSoundRecipe(SplitText(
      "tone.sfx", "layer\nwave square\nlength 1\nfreq 441\nenvelope 0.01 0 1 0.01\nvolume 0.5\n"));
  const SoundBuffer audio = RenderSound(recipe, "tone.sfx");
  int upwardCrossings = 0;
  for (size_t i = 1; i < audio.samples.size(); ++i) {
    if (audio.samples[i - 1] < 0.0f && audio.samples[i] >= 0.0f) ++upwardCrossings;
  }
  // One second of 441 Hz has 441 rises through zero. The tolerance allows for the envelope's first
  // and last cycles.
  EXPECT_NEAR(upwardCrossings, 441, 2);
}

TEST(Sound, WavesAreBandLimitedAndCentred) {
  // A high triangle: its 5th harmonic lies above the top the file can hold
  // and would fold back to 22050 - 5 f. Drawn naively it folds at -28 dB.
  const double hz = 2993.0;
  const SoundBuffer triangle = RenderSound(
      ParseSoundRecipe(SplitText(
          "tri.sfx", "layer\nwave triangle\nlength 1\nfreq 2993\nenvelope 0.01 0 1 0.01\n")),
      "tri.sfx");
  const double fundamental = Amplitude(triangle, hz);
  EXPECT_GT(fundamental, 0.2);
  // 5 * 2993 = 14965 Hz lies above the 11025 Hz limit and would fold to 22050 - 14965 = 7085 Hz.
  // That fold must stay 40 dB under the fundamental.
  EXPECT_LT(Decibels(Amplitude(triangle, kSampleRate - 5 * hz) / fundamental), -40.0)
      << "the triangle's corners alias";

  // A narrow pulse spends most of its time low, yet sits on zero.
  const SoundBuffer pulse = RenderSound(
      ParseSoundRecipe(SplitText(
          "pulse.sfx", "layer\nwave square\nduty 0.125\nlength 1\nfreq 110\nvolume 0.5\n")),
      "pulse.sfx");
  // Drawn as ±0.5 with 1/8 of the time high, a pulse would average 0.5 * (0.125 - 0.875) = -0.375.
  // It must sit within 0.001 of zero on channel 0.
  EXPECT_LT(std::fabs(MeasureLevels(pulse).dc[0]), 1e-3);
  EXPECT_GT(MeasureLevels(pulse).rms, 0.2);
}

TEST(Sound, StereoLayersPan) {
  const SoundRecipe recipe = ParseSoundRecipe(
      SplitText("pan.sfx", "channels 2\nlayer\nwave sine\nlength 0.2\nfreq 300\npan -1\n"));
  const SoundBuffer audio = RenderSound(recipe, "pan.sfx");
  ASSERT_EQ(audio.channels, 2);
  double left = 0.0;
  double right = 0.0;
  for (size_t i = 0; i < audio.samples.size(); i += 2) {
    left += std::fabs(audio.samples[i]);
    right += std::fabs(audio.samples[i + 1]);
  }
  EXPECT_GT(left, 100.0);
  // With pan -1, every right sample must be exactly zero, not just quiet.
  EXPECT_EQ(right, 0.0);
}

TEST(Sound, AMixThatWouldClipIsRefused) {
  const SoundRecipe recipe = ParseSoundRecipe(SplitText(
      "loud.sfx",
      "gain 2\nlayer\nwave square\nlength 0.2\nvolume 1\nlayer\nwave square\nlength 0.2\n"));
  // The fault names the file passed to RenderSound. Only the file and the word "clip" are checked,
  // not a line.
  const ContentError error = ExpectContentError([&] { RenderSound(recipe, "loud.sfx"); });
  EXPECT_EQ(error.file, "loud.sfx");
  EXPECT_NE(error.message.find("clip"), std::string::npos);
}

TEST(Sound, RecipeFaultsNameTheFileAndLine) {
  ExpectFaults("zap.sfx",
               {
                   {"layer\nwave sqaure\n", 2, "unknown wave 'sqaure'"},
                   {"wave square\n", 1, "before the first 'layer'"},
                   {"layer\nlength 0.1\nenvelope 0.05 0 1 0.08\n", 1, "do not fit"},
                   {"layer\nenvelope 0 0.1 1 0.1\n", 2, "'0' is outside"},
                   {"layer\nfreq H4\n", 2, "'H4' is not a number"},
                   {"layer\nvolume loud\n", 2, "'loud' is not a number"},
                   {"layer\n\n# comment\nbounce 3\n", 4, "unknown keyword 'bounce'"},
                   {"channels 2\n", 0, "no 'layer'"},
                   {"channels 3\nlayer\n", 1, "outside the range"},
               },
               [&](const TextSource& source) { ParseSoundRecipe(source); });
}

// ---------------------------------------------------------------- music

namespace {

// At tempo 120 with 4 steps to the beat, a step is 0.125 s. Pattern a has two bars of 4 steps
// split by '|', and b has 8 steps. Together the two song lines play a, b, a.
const char* kTinySong =
    "tempo 120\n"
    "steps 4\n"
    "channels 1\n"
    "peak 0.5\n"
    "instrument lead\n"
    "  wave square\n"
    "  envelope 0.005 0.05 0.5 0.05\n"
    "drum k\n"
    "  layer\n"
    "    wave sine\n"
    "    freq 150 50\n"
    "    length 0.1\n"
    "pattern a\n"
    "  lead  A4 - - . | C5 - E5 -\n"
    "  drums k . . .  | k . k  .\n"
    "pattern b\n"
    "  lead  A4 - - - - - - .\n"
    "song a b\n"
    "song a\n";

}  // namespace

TEST(Music, SongLengthIsStepsTimesTheTempoGrid) {
  const Song song = ParseSong(SplitText("tiny.song", kTinySong));
  EXPECT_EQ(song.order.size(), 3u);
  // Three entries of 8 steps each make 24 steps.
  EXPECT_EQ(SongSteps(song), 24);
  EXPECT_EQ(song.sectionStarts, (std::vector<size_t>{0, 2})) << "each song line is a section";
  // Two entries of 8 steps come before entry 2.
  EXPECT_EQ(StepsBefore(song, 2), 16);
  // 60 / 120 / 4 = 0.125 s per step.
  EXPECT_DOUBLE_EQ(StepSeconds(song), 0.125);
  const SoundBuffer audio = RenderSong(song, "tiny.song");
  // 24 * 0.125 * 22050 = 66150 frames.
  EXPECT_EQ(audio.Frames(), static_cast<size_t>(24 * 0.125 * kSampleRate));
  EXPECT_NEAR(MeasureLevels(audio).peak, 0.5, 1e-6) << "normalised to the song's peak";
}

TEST(Music, NotesRingingPastTheEndWrapToTheStart) {
  // One long note at the very end: its release must sound at the start.
  const Song song = ParseSong(SplitText("wrap.song",
                                        "tempo 120\nchannels 1\n"
                                        "instrument pad\nwave sine\nenvelope 0.01 0 1 0.2\n"
                                        "instrument click\nwave sine\nenvelope 0.001 0 1 0.001\n"
                                        "pattern p\n"
                                        "pad   . . . . . . . A4\n"
                                        "click C5 . . . . . . .\n"
                                        "song p\n"));
  // The 8-step pattern lasts 1 s. The pad starts at step 7 (0.875 s), holds one step to 1.0 s,
  // then releases for 0.2 s. That release must be folded onto the first 0.2 s of the output.
  const SoundBuffer audio = RenderSong(song, "wrap.song");
  // The click at step 0 lasts one step (0.125 s); the pad's release runs
  // 0.2 s past the end, so 0.15 s into the loop only the wrapped tail sounds.
  const size_t probe = static_cast<size_t>(0.15 * kSampleRate);
  double energy = 0.0;
  // 200 samples from 0.15 s, after the click's step and release have ended.
  for (size_t i = probe; i < probe + 200; ++i) energy += std::fabs(audio.samples[i]);
  EXPECT_GT(energy, 1.0) << "the release tail of the last note was not wrapped";
}

TEST(Music, VelocityLevelsAndPatternsPlayedTogether) {
  // The melody pattern plays over the beat pattern; the second note is an
  // accent, the third faint, and the melody's level fades from 1 to 0.5.
  const Song song = ParseSong(SplitText("dyn.song",
                                        "tempo 60\nsteps 1\nchannels 1\npeak 0.9\n"
                                        "instrument lead\nwave sine\nenvelope 0.01 0 1 0.01\n"
                                        "drum k\nreverb 0.5\nlayer\nwave sine\nfreq 80\n"
                                        "pattern melody\nlevel 1 0.5\nlead A4 A4:9 A4:3\n"
                                        "pattern beat\ndrums . . .\n"
                                        "song melody+beat\n"));
  // "melody+beat" is one entry playing two patterns at once.
  ASSERT_EQ(song.order.size(), 1u);
  EXPECT_EQ(song.order[0].size(), 2u);
  EXPECT_DOUBLE_EQ(song.drums[0].reverbSend, 0.5);
  const SoundBuffer audio = RenderSong(song, "dyn.song");
  // Each step lasts 1 s, and the windows skip each note's first and last 0.2 s. The beat pattern
  // is all rests, so only the melody sounds.
  const double plain = RmsBetween(audio, 0.2, 0.8);
  const double accent = RmsBetween(audio, 1.2, 1.8);
  const double faint = RmsBetween(audio, 2.2, 2.8);
  // The level runs 1, 0.75, 0.5 over the three steps. The expected ratios treat an unmarked note
  // as velocity 7: 9/7 * 0.75 ≈ 0.96 for the accent and 3/7 * 0.5 ≈ 0.21 for the faint note.
  EXPECT_NEAR(accent / plain, (9.0 / 7.0) * 0.75, 0.02) << "velocity 9 on a level of 0.75";
  EXPECT_NEAR(faint / plain, (3.0 / 7.0) * 0.5, 0.02) << "velocity 3 on a level of 0.5";

  const SoundBuffer chord =
      RenderSong(ParseSong(SplitText("chord.song",
                                     "tempo 60\nsteps 1\nchannels 1\ninstrument pad\nwave sine\n"
                                     "pattern p\npad A3/E4 -\nsong p\n")),
                 "chord.song");
  // A3 and E4 are MIDI 57 and 64. The '-' holds the chord over the second step, so both are
  // measured over 2 s.
  EXPECT_GT(Amplitude(chord, MidiToHz(57)), 0.1) << "A3 sounds";
  EXPECT_NEAR(Amplitude(chord, MidiToHz(64)) / Amplitude(chord, MidiToHz(57)), 1.0, 0.05)
      << "both notes of the chord sound alike";
}

TEST(Music, EchoesAndTheRoomRingOnAndAcrossTheLoopPoint) {
  // A one-second beep at the end of a 4 s loop; its echo comes round to
  // the start (silent there but for the wrap), then returns every second
  // at 0.8 of the repeat before.
  const Song echoed =
      ParseSong(SplitText("echo.song",
                          "tempo 60\nsteps 1\nchannels 1\n"
                          "instrument beep\nwave sine\nenvelope 0.005 0 1 0.005\necho 1 0.5 0.8\n"
                          "pattern p\nbeep . . . A4\nsong p\n"));
  // The loop is 4 s, with the beep in 3 to 4 s. Its first repeat wraps to 0 to 1 s, then returns
  // at 1 and 2 s.
  SoundBuffer audio = RenderSong(echoed, "echo.song");
  const double first = RmsBetween(audio, 0.1, 0.5);
  // The wrapped repeat must keep over 0.3 of the beep's own level.
  EXPECT_GT(first / RmsBetween(audio, 3.1, 3.5), 0.3) << "the echo did not wrap";
  EXPECT_NEAR(RmsBetween(audio, 1.1, 1.5) / first, 0.8, 0.03);
  // Two repeats on: 0.8 * 0.8 = 0.64.
  EXPECT_NEAR(RmsBetween(audio, 2.1, 2.5) / first, 0.64, 0.03);

  // In the room a short beep dies away by 60 dB over the decay time; the
  // tail runs on over the loop point.
  const Song roomy = ParseSong(SplitText("room.song",
                                         "tempo 60\nsteps 4\nchannels 1\nreverb 2 5000 1\n"
                                         "instrument beep\nwave sine\nenvelope 0.005 0 1 0.005\n"
                                         "reverb 1\npattern p\nbeep . . . . | . . . . | . . . . | "
                                         ". . . . | A4 . . . | . . . .\nsong p\n"));
  // The loop is 24 steps of 0.25 s, 6 s in all, with the beep at step 16 (4.0 s).
  audio = RenderSong(roomy, "room.song");
  const double tail = RmsBetween(audio, 4.3, 4.5);
  // One second after the 4.3 to 4.5 s window the tail should have fallen 30 dB. Two seconds after,
  // wrapped round the 6 s loop to 0.3 s, it should have fallen 60 dB: a 2 s decay.
  EXPECT_NEAR(Decibels(RmsBetween(audio, 5.3, 5.5) / tail), -30.0, 5.0);
  EXPECT_NEAR(Decibels(RmsBetween(audio, 0.3, 0.5) / tail), -60.0, 8.0);
}

TEST(Music, SongFaultsNameTheFileAndLine) {
  ExpectFaults("tune.song",
               {
                   {"instrument a\npattern p\na A4 H4\nsong p\n", 3, "'H4' is not a note"},
                   {"instrument a\npattern p\nb A4\nsong p\n", 3, "'b' is neither"},
                   {"instrument a\npattern p\ndrums kx\nsong p\n", 3, "not a drum"},
                   {"instrument a\npattern p\na A4 A4\ndrums .\nsong p\n", 2, "has 1 steps"},
                   {"instrument a\npattern p\na A4\nsong q\n", 4, "no pattern named 'q'"},
                   {"instrument a\npattern p\na A4\n", 0, "no 'song'"},
                   {"tempo fast\n", 1, "not a number"},
                   {"instrument a\nwobble 3\n", 2, "unknown instrument keyword"},
                   {"drum k\nwave sine\n", 2, "before the drum's first 'layer'"},
                   {"drum k\ndrum s\nlayer\n", 1, "has no 'layer'"},
                   {"instrument a\ninstrument a\n", 2, "already taken"},
                   {"instrument a\npattern p\na A4:0\nsong p\n", 3, "velocity is one digit"},
                   {"instrument a\npattern p\na A3/H4\nsong p\n", 3, "or a chord"},
                   {"instrument a\npattern p\na A4:x\nsong p\n", 3, "velocity is one digit"},
                   {"instrument a\npattern p\nlevel 3\na A4\nsong p\n", 3, "outside the range"},
                   {"instrument a\necho 0.3 0.5 0.95\n", 2, "'0.95' is outside"},
                   {"reverb 2 5000\n", 1, "takes 3 values"},
                   {"instrument a\npattern p\na A4\npattern q\na A4 A4\nsong p+q\n", 6,
                    "'q' has 2 steps but 'p' has 1"},
                   {"instrument a\npattern p\na A4\npattern q\na C4\nsong p+q\n", 6,
                    "both 'p' and 'q' play 'a'"},
                   {"instrument a\npattern p\na A4\nsong p+\n", 4, "no pattern named ''"},
               },
               [&](const TextSource& source) { ParseSong(source); });
}

// ---------------------------------------------------------------- files

TEST(Files, AFileThatCannotBeReadIsAContentError) {
  // A path that cannot be opened becomes a ContentError naming that path, like any fault in
  // content.
  const ContentError error =
      ExpectContentError([] { ReadTextSource("/nonexistent/dir/none.pix"); });
  EXPECT_EQ(error.file, "/nonexistent/dir/none.pix");
  EXPECT_NE(error.message.find("cannot open"), std::string::npos);
}
