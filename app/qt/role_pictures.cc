/*
 * Makes the role menu's square pictures on demand and keeps them in one cost-bounded cache keyed
 * by role, size and kind. Picture is the entry point. Until ShowPortraits it hands out
 * placeholders only; after that it reads and centre-crops the role's portrait, and falls back to
 * the placeholder when none decodes. A placeholder is a per-role gradient under a figure that is
 * drawn once per size and kept outside the cache.
 */
#include "app/qt/role_pictures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace orvanta {
namespace {

// About two screens of tiles; a picture that falls out is made again when it is drawn again.
constexpr int kCacheKiB = 1024;

// Bit 0 marks a placeholder, bits 1 to 16 hold the size and the role starts at bit 17, so sizes
// under 65536 stay clear of the role. Role 3 at size 74 as a placeholder gives 393216 | 148 | 1 =
// 393365.
qint64 CacheKey(int role, int size, bool placeholder) {
  return (static_cast<qint64>(role) << 17) | (static_cast<qint64>(size) << 1) | placeholder;
}

// Uncompressed size, at least 1 so tiny pixmaps still count. A 74×74 pixmap at 32 bits is 21904
// bytes, or 21 KiB, so about 48 such tiles fit in kCacheKiB.
int CostKiB(const QPixmap& pixmap) {
  return qMax(1, pixmap.width() * pixmap.height() * pixmap.depth() / 8 / 1024);
}

}  // namespace

RolePictures::RolePictures(HostServices& host, const std::vector<MenuRole>& roles)
    : host_(host), roles_(roles), pictures_(kCacheKiB) {}

QPixmap RolePictures::Picture(int role, int size) {
  if (!portraits_shown_) return Placeholder(role, size);
  const qint64 key = CacheKey(role, size, false);
  if (const QPixmap* cached = pictures_.object(key)) return *cached;
  QPixmap picture = ReadPortrait(role, size);
  if (picture.isNull()) return Placeholder(role, size);
  // QCache owns the inserted copy and may evict older pictures to stay under its cost limit; the
  // caller keeps its own implicitly shared pixmap.
  pictures_.insert(key, new QPixmap(picture), CostKiB(picture));
  return picture;
}

QPixmap RolePictures::Placeholder(int role, int size) {
  const qint64 key = CacheKey(role, size, true);
  if (const QPixmap* cached = pictures_.object(key)) return *cached;
  QPixmap picture(size, size);
  QPainter painter(&picture);
  // Each role gets a fixed hue that steps by 47 and wraps at 360; role 8 gives 16.
  const int hue = (role * 47) % 360;
  QRadialGradient background(size / 2.0, size * 0.35, size * 0.8);
  background.setColorAt(0, QColor::fromHsv(hue, 110, 120));
  background.setColorAt(1, QColor::fromHsv(hue, 150, 40));
  painter.fillRect(picture.rect(), background);
  painter.drawPixmap(0, 0, Figure(size));
  painter.end();
  pictures_.insert(key, new QPixmap(picture), CostKiB(picture));
  return picture;
}

QPixmap RolePictures::ReadPortrait(int role, int size) {
  const std::string bytes = ReadRolePortrait(host_, roles_[static_cast<std::size_t>(role)]);
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
  if (image.isNull()) return QPixmap();
  // Filled square, cut to the middle.
  const QImage filled =
      image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  return QPixmap::fromImage(
      filled.copy((filled.width() - size) / 2, (filled.height() - size) / 2, size, size));
}

const QPixmap& RolePictures::Figure(int size) {
  auto found = figures_.find(size);
  if (found != figures_.end()) return found->second;
  QPixmap figure(size, size);
  figure.fill(Qt::transparent);
  QPainter painter(&figure);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 120));
  painter.drawEllipse(QPointF(size * 0.5, size * 0.4), size * 0.17, size * 0.19);
  QPainterPath body;
  body.moveTo(size * 0.18, size);
  body.cubicTo(size * 0.2, size * 0.6, size * 0.8, size * 0.6, size * 0.82, size);
  body.closeSubpath();
  painter.drawPath(body);
  QFont mark = painter.font();
  mark.setPixelSize(size * 0.26);
  mark.setBold(true);
  painter.setFont(mark);
  painter.setPen(QColor(255, 255, 255, 150));
  painter.drawText(QRectF(0, size * 0.26, size, size * 0.3), Qt::AlignCenter, QStringLiteral("?"));
  painter.end();
  return figures_.emplace(size, figure).first->second;
}

}  // namespace orvanta
