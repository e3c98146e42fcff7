#pragma once

#include <QLabel>

namespace orvanta {

/// A line that keeps to its width: what does not fit is left out in the middle, so that a long
/// path keeps both its start and the folder it ends in.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvanta
