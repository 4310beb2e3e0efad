/*
 * Files the VSWR of each row against one reference row, which is worked out once before the loop.
 */
#include "studies/vswr_evaluation.h"

#include "ui/screen_routines.h"

namespace lobecad::studies {

engine::VswrReference evaluateVswr(platform::TextScreen& screen, engine::ResultTable& table, int count,
                                   int referenceRow, ui::ScreenColors colors, int messageRow) {
  // A count of 3 goes straight to the engine and leaves the screen untouched.
  if (count == 3) return engine::evaluateVswr(table, count, referenceRow);

  const engine::VswrReference ref = engine::vswrReference(table.row(referenceRow));
  screen.locate(messageRow, 3);
  ui::printInFrame(screen, engine::normalizedResistanceLine(ref, 3));
  screen.newLine();
  ui::reverseColors(screen, colors);
  ui::printAt(screen, 1, 69, "VSWR");
  ui::normalColors(screen, colors);

  for (int k = 1; k <= count; ++k) {
    engine::fileVswrRow(table, ref, k, referenceRow);
    if (count == 20) {
      const engine::AnalysisResult& row = table.row(k);
      // Table row k goes on screen row k + 1, so the 20 rows fill screen rows 2 to 21 below the
      // heading.
      screen.locate(k + 1, 68);
      ui::printInFrame(screen, engine::vswrColumnText(row.vswr));
      screen.newLine();
    }
  }
  return ref;
}

}  // namespace lobecad::studies
