// Varnix2 repeated without its dialog on one worker and on several: the
// host is asked the same questions and gets the same picture.
#include "Varnix2Fixture.h"

#include "support/WorkerCountRuns.h"

using jigsaw_test::StraightGrid;

namespace {

KnifeLayout Knobs(uint16_t columns, uint16_t rows, uint32_t thickness, uint8_t antiAliasing)
{
    KnifeLayout layout;
    EXPECT_TRUE(layout.SetEvenGrid(columns, rows, true));
    layout.knifeThickness = thickness;
    layout.antiAliasing = antiAliasing;
    return layout;
}

TEST_F(Varnix2Fixture, EveryWorkerCountAsksTheHostTheSameQuestions)
{
    struct Case {
        const char* name;
        KnifeLayout layout;
        bool puzzle;
    };
    const Case cases[] = {
        {"Layout, straight aliased hairlines", StraightGrid(5, 7), false},
        {"Layout, smooth knobs", Knobs(9, 6, 1, 1), false},
        {"Puzzle, straight aliased hairlines", StraightGrid(5, 7), true},
        {"Puzzle, smooth hairline knobs", Knobs(9, 6, 0, 1), true},
        {"Puzzle, smooth thick knobs", Knobs(9, 6, 3, 1), true},
        {"Puzzle, aliased thick knobs", Knobs(9, 6, 2, 0), true},
        // Areas too large to leave to one worker are filled in place.
        {"Puzzle, two smooth hairline halves", Knobs(2, 1, 0, 1), true},
        {"Puzzle, two thick halves", Knobs(2, 1, 3, 1), true},
    };
    MakeLayer(kHostModeRGB, true, 300, 220);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save(c.layout, c.puzzle);
        worker_runs::ExpectTheSameAtAnyWorkerCount(host);
    }
}

}  // namespace
