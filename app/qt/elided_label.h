#pragma once

#include <QLabel>

namespace orvanta {

/// A line that keeps to its width (FitLine): the path it names gives way last, and then in its
/// middle, so that it keeps both its start and the folder it ends in.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvanta
