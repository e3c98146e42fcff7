/*
 * Builds a made-up data root and game folder on disk, so the tool can run without the game. Both
 * writers create folders through MakeFolder and files through WriteFile, which throw
 * std::runtime_error at the first failure. Each model file's content names its role or slot and
 * its own file name. Portraits are drawn by DrawDemoPortrait and encoded to JPEG in memory before
 * they are written.
 */
#include "app/demo/demo_data.h"

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <fstream>
#include <stdexcept>

#include "data/game_layout.h"
#include "data/role_names.h"
#include "host/posix/posix_host.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Slots p0 to p19 each get the full set of model files.
constexpr int kGameSlots = 20;
// Side in pixels of the data root's portraits; the game folder's one portrait is 100 pixels.
constexpr int kPortraitSize = 128;

// The game's string table: entry 17 holds the name of slot p0.
constexpr std::array<const char*, 20> kDemoStringTable = {
    "0 流星蝴蝶剑", "1 开始游戏", "2 继续游戏", "3 多人游戏", "4 游戏设置", "5 退出游戏", "6 确定",
    "7 取消",       "8 返回",     "9 音效",     "10 音乐",    "11 画面",    "12 控制",    "13 难度",
    "14 简单",      "15 困难",    "16 孟星魂",  "17 冷燕",    "18 铁胡子",  "19 夜猫子",
};

constexpr char kGameScript[] =
    "#!/bin/sh\n"
    "# Demo stand-in for the game: it only stays running for ten minutes.\n"
    "i=0\n"
    "while [ \"$i\" -lt 600 ]; do sleep 1; i=$((i + 1)); done\n";

// Truncates any existing file. The stream state is checked only after close, so a failure in
// opening, writing or the final flush ends in the same exception.
void WriteFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// create_directories reports no error when the folder already exists, so writing over an earlier
// demo tree works. The path is returned so that callers can create and name a folder in one line.
fs::path MakeFolder(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) throw std::runtime_error("cannot create " + path.string() + ": " + error.message());
  return path;
}

// Encodes at quality 88 into a QByteArray through a QBuffer, then copies the bytes into a
// std::string for WriteFile.
std::string JpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 88)) throw std::runtime_error("cannot encode a JPEG image");
  return bytes.toStdString();
}

// Reads the characters after the first as decimal digits: "p17" gives 1*10+7 = 17. A one-character
// key gives 0.
int RoleNumber(std::string_view key) {
  int number = 0;
  for (char c : key.substr(1)) number = number * 10 + (c - '0');
  return number;
}

}  // namespace

std::string DemoModelContent(std::string_view origin, std::string_view file_name) {
  return "ORVANTA DEMO MODEL\nfrom: " + std::string(origin) + "\nfile: " + std::string(file_name) +
         "\n";
}

QImage DrawDemoPortrait(std::string_view key, std::string_view name, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Spreads the roles round the colour wheel: p0 gives hue 200, p2 gives 294, and p4 gives 388 %
  // 360 = 28.
  const int hue = (RoleNumber(key) * 47 + 200) % 360;
  QLinearGradient background(0, 0, size, size);
  background.setColorAt(0, QColor::fromHsv(hue, 90, 230));
  // The second stop is 40 degrees further round, darker and more saturated, so the background runs
  // from light at the top left to dark at the bottom right.
  background.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 90));
  painter.fillRect(image.rect(), background);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromHsv(hue, 60, 250, 230));
  // The head and a body curve rising from the bottom edge are drawn in a pale tint of the hue.
  // Every measure is a fraction of size, so each size shows the same figure.
  painter.drawEllipse(QPointF(size * 0.5, size * 0.38), size * 0.16, size * 0.18);
  QPainterPath body;
  body.moveTo(size * 0.16, size);
  body.cubicTo(size * 0.18, size * 0.58, size * 0.82, size * 0.58, size * 0.84, size);
  body.closeSubpath();
  painter.drawPath(body);

  const QString text = QString::fromUtf8(name.data(), name.size()).trimmed();
  QFont font;
  font.setPixelSize(size / 6);
  font.setBold(true);
  painter.setFont(font);
  // The name is drawn white and centred on a translucent black band over the bottom quarter. The
  // font is one sixth of the side, for example 21 pixels at 128.
  const QRectF band(0, size * 0.76, size, size * 0.24);
  painter.fillRect(band, QColor(0, 0, 0, 110));
  painter.setPen(Qt::white);
  painter.drawText(band, Qt::AlignCenter, text);
  return image;
}

void WriteDemoDataRoot(const fs::path& program_folder) {
  const fs::path data_root = program_folder / "QuillterraData";
  const fs::path models = MakeFolder(data_root / "ROLES" / "pmodels");
  const fs::path portraits = MakeFolder(data_root / "ROLES" / "bitmaps");
  const fs::path datas = MakeFolder(data_root / "DATAS");
  MakeFolder(data_root / "FLASHS");

  // The roles file is for people to read: UTF-8 with a byte order mark, CR LF.
  std::string roles_file = "\xEF\xBB\xBF[roles]\r\n";
  // Counts rows in kRoleNames order. Only the first kRolesWithPortrait rows get a portrait, while
  // every row gets its model files and a line in the roles file.
  int role_number = 0;
  for (const RoleRow& row : kRoleNames) {
    const std::string key(row.key);
    for (const char* ending : kModelFileEndings) {
      WriteFile(models / (key + ending), DemoModelContent("role " + key, key + ending));
    }
    if (role_number < kRolesWithPortrait) {
      WriteFile(portraits / (key + ".bitmap"),
                JpegBytes(DrawDemoPortrait(row.key, row.display_name, kPortraitSize)));
    }
    // Each row adds key=display name ending in CR LF, after the [roles] header.
    roles_file += key + "=" + std::string(row.display_name) + "\r\n";
    ++role_number;
  }
  WriteFile(datas / "roles.ini", roles_file);
}

void WriteDemoGameFolder(const fs::path& game_folder) {
  MakeFolder(game_folder);
  const fs::path game = game_folder / "Meteor.exe";
  WriteFile(game, kGameScript);
  // Adds the execute bits for owner, group and others without taking away any other permission.
  fs::permissions(game, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);

  const fs::path models = MakeFolder(game_folder / "pmodel");
  for (int slot = 0; slot < kGameSlots; ++slot) {
    const std::string name = "p" + std::to_string(slot);
    for (const char* ending : kModelFileEndings) {
      WriteFile(models / (name + ending), DemoModelContent("game slot " + name, name + ending));
    }
  }

  std::string table;
  // Each entry is converted to code page 936 before its CR LF is appended.
  for (const char* line : kDemoStringTable) table += EncodeCodePage936(line) + "\r\n";
  WriteFile(game_folder / "mgstringtable.ini", table);

  const fs::path images = MakeFolder(game_folder / "image");
  // The game's own portrait of slot p0 is named P001.JPG and drawn at 100 pixels.
  WriteFile(images / "P001.JPG", JpegBytes(DrawDemoPortrait("p0", "孟星魂", 100)));
}

}  // namespace orvanta
