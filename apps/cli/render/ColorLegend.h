// The colour scale of a curvature picture: a bar from the blue end to the
// red end with the values of both ends written beside it.
#ifndef QELSUBD_APPS_CLI_COLOR_LEGEND_H
#define QELSUBD_APPS_CLI_COLOR_LEGEND_H

#include <vector>

namespace qelsubd::cli {

/// Rows at the bottom of a width x height picture that the legend takes.
int legendHeight(int width, int height);

/// Draws the scale from -scale to +scale into the bottom legendHeight rows
/// of `rgb` (8-bit RGB rows, top first); what does not fit is left out.
void drawCurvatureLegend(std::vector<unsigned char>& rgb, int width, int height, float scale);

}  // namespace qelsubd::cli

#endif
