#pragma once

#include "RecordContent.h"

class QPainter;

// The record's characteristic: the conversion limits in the sensor's unit
// across, the DAC mode's output upwards, the line between them with both
// ends named and the DAC output on failure as a dashed line.
namespace RecordChart {

// Draws it into the chart's frame of the page (RecordPaint), with `painter`
// in the page's units.
void Draw(QPainter& painter, const RecordContent& content);

} // namespace RecordChart
