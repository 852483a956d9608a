/*
 * Tests classifyColumns and classifyColumnsMultiFeature, which give each image column a label, a
 * distance d1 and a margin, found by comparing co-occurrence statistics of a window of columns
 * around it with per-class references. Images are column-major: pixel (r, c) sits at r + c * M.
 * TwoTextures builds a two-level image whose left and right halves differ and takes one reference
 * from each half; inputFor and classify build the input and run every column into outputs that are
 * first filled with marker values, so entries left unwritten show. The tests cover plain
 * labelling, label 0 for columns without a class, per-column angles that pick a set of references,
 * missing references, and whether the sliding window gives the same bits as a full recount.
 * MultiFeatureCase repeats these checks for a mix of co-occurrence and histogram features.
 */
#include "imaging/segmentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace imaging;

namespace {

// Used as per-column angles that must leave a column without a class.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Columns 0..11 alternate levels 1 and 2 down every column; columns 12..23
// hold runs of four rows of each level.
struct TwoTextures {
    // Sixteen rows, 24 columns, grey levels 1 and 2.
    static constexpr std::int64_t M = 16, N = 24;
    static constexpr std::int32_t L = 2;
    std::vector<std::uint8_t> image;
    std::vector<float> refA, refB;

    // Left columns read 1, 2, 1, 2 down the rows; right columns read 1 for rows 0 to 3 and 2 for
    // rows 4 to 7, then repeat.
    TwoTextures() : image(M * N)
    {
        for (std::int64_t c = 0; c < N; ++c)
            for (std::int64_t r = 0; r < M; ++r)
                image[r + c * M] = static_cast<std::uint8_t>(c < 12 ? 1 + r % 2 : 1 + (r / 4) % 2);
        // refA comes from columns 0 to 3 and refB from columns 12 to 15, so each matches one half.
        refA = reference(0);
        refB = reference(12);
    }

    // Co-occurrence of four columns of one texture, blended with a little of
    // the uniform matrix so that no distance is exactly 0.
    std::vector<float> reference(std::int64_t firstColumn) const
    {
        std::vector<float> G(L * L, 0.0f);
        // The two numbers after the column count are passed in the order (1, 0), the same
        // displacement that inputFor sets as dr = 1, dc = 0.
        cooccurrenceMatrix(image.data() + firstColumn * M, M, 4, 1, 0, L, G.data());
        for (float& v : G)
            v = 0.9f * v + 0.1f / (L * L);
        return G;
    }
};

// One entry per image column for each of the three outputs.
struct Columns {
    std::vector<std::uint8_t> label;
    std::vector<float> d1, margin;
};

// Two levels, displacement dr = 1, dc = 0, two classes, t1 = 100, t2 = 0; angles, recount and
// smoothing keep their defaults.
SegmentationInput inputFor(const std::vector<std::uint8_t>& image, std::int64_t M, std::int64_t N,
                           const std::vector<ReferenceEntry>& refs, std::int32_t W)
{
    SegmentationInput in;
    in.image = image.data();
    in.M = M;
    in.N = N;
    in.params.levels = 2;
    in.params.dr = 1;
    in.params.dc = 0;
    in.params.classCount = 2;
    in.params.t1 = 100.0f;
    in.params.t2 = 0.0f;
    in.params.halfWindow = W;
    in.references = refs.data();
    return in;
}

// Fills the outputs with labelFill and fill before the call, so a test can tell written entries
// from untouched ones; all columns from 0 to N are classified.
Columns classify(const SegmentationInput& in, std::uint8_t labelFill = 0, float fill = 0.0f)
{
    Columns run{std::vector<std::uint8_t>(static_cast<std::size_t>(in.N), labelFill),
            std::vector<float>(static_cast<std::size_t>(in.N), fill),
            std::vector<float>(static_cast<std::size_t>(in.N), fill)};
    classifyColumns(in, {run.label.data(), run.d1.data(), run.margin.data()}, 0, in.N);
    return run;
}

// The middle field is the row count, which later tests change to mark a reference as missing; the
// last is the number of values.
ReferenceEntry entryOf(const std::vector<float>& values, std::int64_t rows)
{
    return {values.data(), rows, static_cast<std::int64_t>(values.size())};
}

}  // namespace

TEST(ClassifyColumns, TwoTexturesModeA)
{
    TwoTextures t;
    const std::vector<ReferenceEntry> refs{entryOf(t.refA, 2), entryOf(t.refB, 2)};
    const Columns run = classify(inputFor(t.image, t.M, t.N, refs, 2));
    // With halfWindow 2 the window of column j covers j-1 to j+2, so columns 10 to 12 mix both
    // textures and are left unchecked.
    for (std::int64_t j = 0; j < t.N; ++j) {
        // Windows j-1..j+2 that hold a single texture.
        if (j <= 9) {
            EXPECT_EQ(run.label[j], 1) << j;
        } else if (j >= 13) {
            EXPECT_EQ(run.label[j], 2) << j;
        }
        // Distances stay above zero because the blended references never equal a window's matrix.
        if (j <= 9 || j >= 13) {
            EXPECT_GT(run.d1[j], 0.0f);
            EXPECT_GT(run.margin[j], 0.0f);
        }
    }
    // Swapped references swap the labels.
    const std::vector<ReferenceEntry> swapped{refs[1], refs[0]};
    // The same image with the classes swapped.
    const Columns other = classify(inputFor(t.image, t.M, t.N, swapped, 2));
    EXPECT_EQ(other.label[3], 2);
    EXPECT_EQ(other.label[20], 1);
    // The nearest distance does not depend on which class it belongs to.
    EXPECT_EQ(other.d1[3], run.d1[3]);
}

TEST(ClassifyColumns, ColumnsLeftWithoutClass)
{
    TwoTextures t;
    const std::vector<ReferenceEntry> refs{entryOf(t.refA, 2), entryOf(t.refB, 2)};
    // Check pixel (row W-1 = 1) at 0 in column 4: label and distance 0, margin not written.
    std::vector<std::uint8_t> holed = t.image;
    holed[1 + 4 * t.M] = 0;
    // Prefilling with 9 and 7 makes it visible whether the label, d1 and margin were written.
    Columns run = classify(inputFor(holed, t.M, t.N, refs, 2), 9, 7.0f);
    EXPECT_EQ(run.label[4], 0);
    EXPECT_EQ(run.d1[4], 0.0f);
    EXPECT_EQ(run.margin[4], 7.0f);
    // Column 3's window also covers column 4, yet the zero check pixel in column 4 only clears
    // column 4's own label.
    EXPECT_EQ(run.label[3], 1);

    // A window without a pair of non-zero pixels: every distance 0, nothing written.
    std::vector<std::uint8_t> sparse(static_cast<std::size_t>(t.M * t.N), 0);
    for (std::int64_t c = 0; c < t.N; ++c)
        sparse[1 + c * t.M] = 1;  // isolated check pixels only
    run = classify(inputFor(sparse, t.M, t.N, refs, 2), 9, 7.0f);
    for (std::int64_t j = 0; j < t.N; ++j) {
        // Every column keeps both prefilled values: nothing was written.
        EXPECT_EQ(run.label[j], 9);
        EXPECT_EQ(run.d1[j], 7.0f);
    }
}

TEST(ClassifyColumns, HalfWindowTallerThanTheImage)
{
    // Two rows and W = 5: the check pixel stays in the column's last row.
    const std::vector<std::uint8_t> image{1, 2, 2, 0, 1, 2};
    const std::vector<float> refA{0.1f, 0.4f, 0.4f, 0.1f}, refB{0.4f, 0.1f, 0.1f, 0.4f};
    const std::vector<ReferenceEntry> refs{entryOf(refA, 2), entryOf(refB, 2)};
    // W = 5 asks for check row 4, which does not exist in a two-row image.
    const Columns run = classify(inputFor(image, 2, 3, refs, 5), 9, 7.0f);
    EXPECT_EQ(run.label[0], 1);
    EXPECT_EQ(run.label[1], 0);  // row 1 of column 1 is 0
    EXPECT_EQ(run.label[2], 1);
}

TEST(ClassifyColumns, AnglesPerColumn)
{
    TwoTextures t;
    // Entry k*A + a: angle 1 holds the references as they are, angle 2 swapped.
    const std::vector<ReferenceEntry> refs{entryOf(t.refA, 2), entryOf(t.refB, 2), entryOf(t.refB, 2),
                                           entryOf(t.refA, 2)};
    // Columns not named in cases keep angle 1.
    std::vector<float> angles(static_cast<std::size_t>(t.N), 1.0f);
    struct Case {
        std::int64_t column;
        float angle;
        int label;
    };
    // Angles 1.7 and 2.99 act as angles 1 and 2; NaN, 0, 3 and both infinities give no angle in
    // 1..2, so those columns get label 0. Column 3 is left texture, nearest to refA, which is
    // class 2 under angle 2; column 20 is right texture, nearest to refB, which is class 1 under
    // angle 2.
    const Case cases[] = {
        {2, 1.0f, 1}, {3, 2.0f, 2}, {4, 1.7f, 1},  {5, 2.99f, 2}, {6, kNaN, 0},
        {7, 0.0f, 0}, {8, 3.0f, 0}, {9, kInf, 0},  {1, -kInf, 0}, {20, 2.0f, 1},
    };
    for (const Case& c : cases)
        angles[static_cast<std::size_t>(c.column)] = c.angle;
    SegmentationInput in = inputFor(t.image, t.M, t.N, refs, 2);
    in.angles = angles.data();
    // Two angles, so the four entries are class 1 at angles 1 and 2, then class 2 at angles 1 and
    // 2.
    in.angleCount = 2;
    const Columns run = classify(in, 9, 7.0f);
    for (const Case& c : cases) {
        EXPECT_EQ(run.label[c.column], c.label) << "column " << c.column << " angle " << c.angle;
        if (c.label == 0) {
            // A column with no class gets d1 written as 0 but keeps its prefilled margin.
            EXPECT_EQ(run.d1[c.column], 0.0f);
            EXPECT_EQ(run.margin[c.column], 7.0f);
        }
    }
}

TEST(ClassifyColumns, MissingAndShortReferences)
{
    TwoTextures t;
    const std::vector<float> shortRef{0.5f, 0.5f};  // fewer than L x L values
    std::vector<float> angles(static_cast<std::size_t>(t.N), 1.0f);
    angles[5] = 2.0f;
    // Entry k*A + a. Angle 1: class 2 missing (row count 1); angle 2: both missing.
    const std::vector<ReferenceEntry> refs{entryOf(t.refA, 2), entryOf(t.refA, 1), entryOf(t.refB, 1),
                                           entryOf(t.refB, 1)};
    SegmentationInput in = inputFor(t.image, t.M, t.N, refs, 2);
    in.angles = angles.data();
    in.angleCount = 2;
    // t1 is raised for both runs in this test.
    in.params.t1 = 1000.0f;
    Columns run = classify(in);
    // Column 20 has angle 1, where class 2 is missing.
    EXPECT_EQ(run.label[20], 1);  // the only present reference wins even far off
    // The margin is measured against kMissingDistance, which stands in for the distance to the
    // missing class.
    EXPECT_EQ(run.margin[20], kMissingDistance - run.d1[20]);
    EXPECT_EQ(run.d1[5], 2147483648.0f);
    // With both references missing under angle 2, column 5 gets label K + 2 = 4 and margin 0.
    EXPECT_EQ(run.label[5], 4);  // K+2
    EXPECT_EQ(run.margin[5], 0.0f);

    // Without angles a row count of 1 is an ordinary reference; a short one is missing.
    const std::vector<ReferenceEntry> modeA{entryOf(t.refA, 1), entryOf(shortRef, 2)};
    in = inputFor(t.image, t.M, t.N, modeA, 2);
    in.params.t1 = 1000.0f;
    // refA with row count 1 still counts, since no angles are given; shortRef, with 2 values
    // instead of L x L = 4, counts as missing.
    run = classify(in);
    EXPECT_EQ(run.label[20], 1);
    EXPECT_LT(run.d1[20], 1000.0f);
    EXPECT_EQ(run.margin[20], kMissingDistance - run.d1[20]);
}

TEST(ClassifyColumns, NoAnglesInTheSecondClass)
{
    // A = 0: an angle just below 1 truncates to index 0, which does not exist.
    TwoTextures t;
    const std::vector<ReferenceEntry> none;
    // Every column asks for an angle below 1, with no angles and no references at all.
    const std::vector<float> angles(static_cast<std::size_t>(t.N), 0.5f);
    SegmentationInput in = inputFor(t.image, t.M, t.N, none, 2);
    in.angles = angles.data();
    in.angleCount = 0;
    const Columns run = classify(in, 9, 7.0f);
    for (std::int64_t j = 0; j < t.N; ++j) {
        // Each column gets label 0 and has d1 written as 0, not left at the prefilled 7.
        EXPECT_EQ(run.label[j], 0) << j;
        EXPECT_EQ(run.d1[j], 0.0f) << j;
    }
}

TEST(ClassifyColumns, FollowingTheWindowGivesTheBitsOfTheRecount)
{
    // Random levels with no-data pixels; the references are the matrices of
    // two stretches of the image, so distances are small and differ.
    const std::int64_t M = 48, N = 70;
    const std::int32_t L = 16;
    std::mt19937 rng(5);
    // Levels are drawn from 0 to L.
    std::uniform_int_distribution<int> level(0, L);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(M * N));
    for (auto& v : image)
        v = static_cast<std::uint8_t>(level(rng));
    // These columns use levels 1 to 16, so the left half holds no zero pixels.
    for (std::int64_t c = 0; c < 35; ++c)  // half the image varies slowly down the rows
        for (std::int64_t r = 0; r < M; ++r)
            image[static_cast<std::size_t>(r + c * M)] = static_cast<std::uint8_t>(1 + (r / 3 + c) % L);
    std::vector<float> refA(L * L, 0.0f), refB(L * L, 0.0f);
    // refA comes from columns 5 to 14 and refB from columns 50 to 59, both with the two
    // displacement values 1 and 1, as set in the loop below.
    cooccurrenceMatrix(image.data() + 5 * M, M, 10, 1, 1, L, refA.data());
    cooccurrenceMatrix(image.data() + 50 * M, M, 10, 1, 1, L, refB.data());
    const std::vector<ReferenceEntry> refs{entryOf(refA, L), entryOf(refB, L)};
    for (std::int32_t smooth : {0, 1}) {
        // W = 1 gives the narrowest window; W = 40 gives a window wider than the 70 columns, so
        // every window is cut at the image edges.
        for (std::int32_t W : {1, 4, 40}) {
            SCOPED_TRACE("smooth=" + std::to_string(smooth) + " W=" + std::to_string(W));
            SegmentationInput in = inputFor(image, M, N, refs, W);
            in.params.levels = L;
            in.params.dr = 1;
            in.params.dc = 1;
            in.params.smooth = smooth;
            in.params.t2 = 0.01f;
            const Columns sliding = classify(in);
            // The same input is run again with recount set; the two runs must agree.
            in.recount = true;
            const Columns recount = classify(in);
            EXPECT_EQ(sliding.label, recount.label);
            // memcmp compares bits, so even a difference in the sign of a zero would fail.
            EXPECT_EQ(std::memcmp(sliding.d1.data(), recount.d1.data(), N * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(sliding.margin.data(), recount.margin.data(), N * sizeof(float)), 0);
            // Not a comparison of empty outputs: the columns were labelled, at many distances.
            EXPECT_LT(std::count(sliding.label.begin(), sliding.label.end(), 0), N / 4);
            std::vector<float> distances = sliding.d1;
            std::sort(distances.begin(), distances.end());
            EXPECT_GT(std::unique(distances.begin(), distances.end()) - distances.begin(), 5);
        }
    }
}

namespace {

// A random image of levels 0..L with a slowly varying left half, a feature
// image, and references taken from stretches of them.
struct MultiFeatureCase {
    // Forty rows, 64 columns, 12 grey levels and six histogram bins.
    static constexpr std::int64_t M = 40, N = 64;
    static constexpr std::int32_t L = 12, nbins = 6;
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(M * N);
    std::vector<float> feature = std::vector<float>(M * N);
    std::vector<std::uint8_t> displacements{0, 1, 2, 1, 0, 1};  // (dc, dr): (0, 1) (1, 0) (2, 1)
    std::vector<std::vector<float>> cooc;                     // class k, code c: k*3 + c-1
    std::vector<std::vector<double>> hist;                    // class k
    std::vector<ReferenceEntry> coocRefs, histRefs;
    std::vector<FeatureImage> features;
    // Four weights, one each for codes 1 to 4; for example, weight 0.5 goes with code 2.
    std::vector<float> weights{1.0f, 0.5f, 2.0f, 0.25f};

    MultiFeatureCase()
    {
        std::mt19937 rng(9);
        std::uniform_int_distribution<int> level(0, L);
        std::normal_distribution<float> noise(2.5f, 1.5f);
        for (std::int64_t c = 0; c < N; ++c)
            for (std::int64_t r = 0; r < M; ++r) {
                const std::size_t i = static_cast<std::size_t>(r + c * M);
                // The left half steps slowly through levels 1 to 12; the right half draws random
                // levels 0 to 12.
                image[i] = static_cast<std::uint8_t>(c < N / 2 ? 1 + (r / 4 + c / 3) % L : level(rng));
                // Every seventh column has NaN in every fifth row; all other samples are normal
                // with mean 2.5 and spread 1.5.
                feature[i] = c % 7 == 0 && r % 5 == 0 ? std::numeric_limits<float>::quiet_NaN() : noise(rng);
            }
        // References for class 1 come from columns 8 to 19 and for class 2 from columns 44 to 55,
        // twelve columns each.
        for (std::int64_t first : {8, 44}) {
            for (std::int64_t code = 0; code < 3; ++code) {
                std::vector<float> G(L * L, 0.0f);
                // Code index i has dc at displacements[i] and dr at displacements[i + 3]; they are
                // passed in the order (dr, dc), as in TwoTextures::reference.
                cooccurrenceMatrix(image.data() + first * M, M, 12, displacements[code + 3], displacements[code], L,
                                   G.data());
                for (float& v : G)
                    v = 0.9f * v + 0.1f / (L * L);
                cooc.push_back(G);
            }
            std::vector<float> h(nbins);
            windowHistogram(feature.data(), M, N, M, first, nbins, h.data());
            // The histogram is kept as doubles for the histogram references.
            hist.emplace_back(h.begin(), h.end());
        }
        for (const auto& c : cooc)
            coocRefs.push_back({c.data(), L, static_cast<std::int64_t>(c.size())});
        for (const auto& h : hist)
            histRefs.push_back({h.data(), 1, static_cast<std::int64_t>(h.size())});
        features.push_back({feature.data(), M});
    }

    MultiFeatureInput input(const std::vector<std::uint8_t>& codes) const
    {
        MultiFeatureInput in;
        in.image = image.data();
        in.M = M;
        in.N = N;
        in.params.levels = L;
        in.params.classCount = 2;
        in.params.t1 = 100.0f;
        in.params.t2 = 0.01f;
        // halfWindow 5 for every multi-feature run.
        in.params.halfWindow = 5;
        in.codes = codes.data();
        in.featureCount = static_cast<std::int64_t>(codes.size());
        in.weights = weights.data();
        in.weightCount = static_cast<std::int64_t>(weights.size());
        // Codes 1 to 3 are co-occurrence displacements; code 4, the next one, is the histogram of
        // the one feature image.
        in.cooccurrenceCodes = 3;
        in.displacements = displacements.data();
        in.displacementRows = 3;
        in.featureImages = features.data();
        in.featureImageCount = 1;
        in.nbins = nbins;
        in.cooccurrenceRefs = coocRefs.data();
        // Three co-occurrence references per class, one per code.
        in.referenceRows = 3;
        in.histogramRefs = histRefs.data();
        return in;
    }
};

// Same prefilling as classify, but with zeros, classifying columns 0 to N.
Columns classifyMulti(const MultiFeatureInput& in)
{
    Columns run{std::vector<std::uint8_t>(static_cast<std::size_t>(in.N), 0),
                std::vector<float>(static_cast<std::size_t>(in.N), 0.0f),
                std::vector<float>(static_cast<std::size_t>(in.N), 0.0f)};
    classifyColumnsMultiFeature(in, {run.label.data(), run.d1.data(), run.margin.data()}, 0, in.N);
    return run;
}

}  // namespace

TEST(ClassifyColumnsMultiFeature, FollowingTheWindowsGivesTheBitsOfTheRecount)
{
    const MultiFeatureCase t;
    // Every kind of feature, a code used twice, features in any order.
    const std::vector<std::uint8_t> codes{3, 1, 4, 2, 1};
    for (std::int32_t smooth : {0, 1}) {
        SCOPED_TRACE("smooth=" + std::to_string(smooth));
        MultiFeatureInput in = t.input(codes);
        in.params.smooth = smooth;
        const Columns sliding = classifyMulti(in);
        in.recount = true;
        const Columns recount = classifyMulti(in);
        // Sliding and recounted windows must give identical labels and, through memcmp, identical
        // bits in d1 and margin.
        EXPECT_EQ(sliding.label, recount.label);
        EXPECT_EQ(std::memcmp(sliding.d1.data(), recount.d1.data(), t.N * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(sliding.margin.data(), recount.margin.data(), t.N * sizeof(float)), 0);
        // The runs must also be non-trivial: fewer than N / 4 columns without a class and more
        // than five distinct distances.
        EXPECT_LT(std::count(sliding.label.begin(), sliding.label.end(), 0), t.N / 4);
        std::vector<float> distances = sliding.d1;
        std::sort(distances.begin(), distances.end());
        EXPECT_GT(std::unique(distances.begin(), distances.end()) - distances.begin(), 5);
    }
}

TEST(ClassifyColumnsMultiFeature, OneCooccurrenceFeatureIsTheSingleFeatureSegmentation)
{
    const MultiFeatureCase t;
    // Code 2 is displacement dc = 1, dr = 0.
    const std::vector<std::uint8_t> codes{2};
    MultiFeatureInput in = t.input(codes);
    // Weights of 1 take the place of the 0.5 that code 2 normally carries.
    const std::vector<float> ones(4, 1.0f);
    in.weights = ones.data();
    const Columns multi = classifyMulti(in);

    // The class 1 and class 2 references for code 2, at k * 3 + 1.
    const std::vector<ReferenceEntry> refs{t.coocRefs[1], t.coocRefs[4]};
    SegmentationInput single;
    single.image = t.image.data();
    single.M = t.M;
    single.N = t.N;
    // Levels, t1, t2, halfWindow and class count come from the multi-feature input, so only the
    // displacement differs.
    single.params = in.params;
    single.params.dc = 1;
    single.params.dr = 0;
    single.references = refs.data();
    const Columns one = classify(single);
    EXPECT_EQ(multi.label, one.label);
    EXPECT_EQ(multi.d1, one.d1);
    EXPECT_EQ(multi.margin, one.margin);
}

TEST(ClassifyColumnsMultiFeature, FeaturesWithoutWhatTheyNeedAddNothing)
{
    const MultiFeatureCase t;
    const std::vector<std::uint8_t> plain{1, 4};
    // The baseline uses codes 1 and 4 with all weights and bins.
    const Columns expected = classifyMulti(t.input(plain));
    // Codes 0 and 9 (outside 1..Dc+H), code 5 (no weight for it), a histogram
    // feature with no bins: none of them reads outside its arrays or counts.
    struct Case {
        std::vector<std::uint8_t> codes;
        std::int64_t weightCount;
        std::int32_t nbins;
    };
    const Case cases[] = {
        {{0, 1, 4}, 4, MultiFeatureCase::nbins},
        {{1, 9, 4}, 4, MultiFeatureCase::nbins},
        {{1, 4, 3}, 2, MultiFeatureCase::nbins},  // codes 3 and 4 lack a weight
        {{1, 4, 4}, 4, 0},
    };
    for (const Case& c : cases) {
        MultiFeatureInput in = t.input(c.codes);
        in.weightCount = c.weightCount;
        in.nbins = c.nbins;
        const Columns run = classifyMulti(in);
        // Cases with fewer weights or no bins drop codes 3 and 4, leaving code 1 alone; the other
        // two cases only add unusable codes and must equal the baseline.
        if (c.weightCount < 4 || c.nbins < 1) {
            // Only code 1 remains.
            const std::vector<std::uint8_t> one{1};
            const Columns only = classifyMulti(t.input(one));
            EXPECT_EQ(run.d1, only.d1);
        } else {
            EXPECT_EQ(run.d1, expected.d1);
        }
    }
}
