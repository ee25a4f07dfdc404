#pragma once

#include "RecordContent.h"

class QPainter;
class QRectF;

// The record's characteristic: the conversion limits in the sensor's unit
// across, the DAC mode's output upwards, the line between them with both
// ends named and the DAC output on failure as a dashed line.
namespace RecordChart {

// Draws it with `painter` in the page's units, the axes around `plot` (the
// page's kPlot, or less of its height when the settings above need room).
void Draw(QPainter& painter, const RecordContent& content, const QRectF& plot);

} // namespace RecordChart
