#pragma once

#include <QCache>
#include <QPixmap>
#include <map>
#include <vector>

#include "host/host_services.h"
#include "slots/role_list.h"

namespace orvanta {

/// The square pictures of the role menu: a role's portrait from the data root, or, for a role
/// without one, a hooded figure on a colour of its own. Each is made when it is first drawn and
/// kept in a small cache, so the menu reads and decodes only the portraits it shows.
class RolePictures {
 public:
  /// Reads the portraits through the host services; `roles` must outlive the pictures.
  RolePictures(HostServices& host, const std::vector<MenuRole>& roles);

  /// The picture of `roles[role]`, `size` pixels square: its portrait (ReadRolePortrait), or the
  /// placeholder when it shows none or its portrait does not decode. Until ShowPortraits() every
  /// role shows its placeholder, so that the window's first frame reads and decodes no portrait.
  QPixmap Picture(int role, int size);
  /// From now on, roles show their portraits; what was drawn before must be drawn again.
  void ShowPortraits() { portraits_shown_ = true; }

 private:
  QPixmap Placeholder(int role, int size);
  /// The role's portrait scaled to fill the square, or a null pixmap when it has none that reads.
  QPixmap ReadPortrait(int role, int size);
  /// The figure of every placeholder of a size, on a clear ground; drawn once per size.
  const QPixmap& Figure(int size);

  HostServices& host_;
  const std::vector<MenuRole>& roles_;
  /// Keyed by role and size; the cost is in KiB.
  QCache<qint64, QPixmap> pictures_;
  std::map<int, QPixmap> figures_;
  bool portraits_shown_ = false;
};

}  // namespace orvanta
