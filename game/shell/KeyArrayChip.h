// One key cap of the keyboard chart: where it sits, the texts printed on it and the cap picture.
#pragma once

#include "common/foundation/Image.h"
#include "common/foundation/Rect.h"

#include <map>
#include <string>

class QPainter;

// A plain record owned by the chart (CKeyArrayDialog). GUI thread only.
class KeyArrayChip final {
public:
    // Where a label sits on the cap: the four quarters of its face.
    enum LabelPosition {
        kTopLeft = 0,     // with the left thumb key
        kTopRight = 1,    // with the right thumb key
        kBottomLeft = 2,  // with Shift
        kBottomRight = 3, // the key alone
    };

    // `picture` is the chart's shared cap picture (not owned; it must outlive the chip).
    KeyArrayChip(const Rect& rect, const Image* picture) : rect_(rect), picture_(picture) {}

    const Rect& GetRect() const { return rect_; }
    // The labels by position; a position without a label is absent.
    const std::map<int, std::u16string>& GetLabels() const { return labels_; }
    // Stores `text` at `position`; an empty text stores nothing.
    void SetLabel(int position, const std::u16string& text);

    // Draws the cap picture with its top-left corner on the cap's (replacing what was there; no
    // picture, or one without pixels, draws nothing), then the labels in the painter's font, in
    // black on a transparent background: the top-left corner of each label's text at (left + 5,
    // top + 5), (mid, top + 5), (left + 5, middle) and (mid, middle) for positions 0 to 3, where
    // mid and middle are the cap's left and top plus half its width and height.
    void Draw(QPainter& painter) const;

private:
    Rect rect_;
    const Image* picture_;
    std::map<int, std::u16string> labels_;
};
