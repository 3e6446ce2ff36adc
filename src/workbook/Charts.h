#pragma once
// The value axis of a sheet's chart that counts people: whole numbers only.

#include "Spreadsheet.h"

namespace quorvane {

// Steps of 1, 2, 5 or 10 people, so that about ten steps reach `largest`.
int countAxisStep(double largest);

// The chart on `sheet` that draws `dataRange` ("E7:P8") gets a value axis
// from 0 in whole steps (countAxisStep) up to the first step above
// `largest`. Returns false, changing nothing, when the sheet has no such chart.
bool setCountAxis(const Worksheet &sheet, const QString &dataRange, double largest);

}  // namespace quorvane
