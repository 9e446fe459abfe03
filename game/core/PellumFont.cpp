// The game screen's fonts, made once.
#include "game/core/PellumFont.h"

#include <QStringList>

#include <mutex>

namespace {

// Turns a table of six faces into ready-made bold fonts and keeps them in a single shared object,
// which is built under a mutex on first request and lives until it is deleted.
struct FaceSpec {
    const char* family;
    int height;
    bool italic;
};

// In the order of PellumFont::Face.
constexpr FaceSpec kFaces[PellumFont::kFaceCount] = {
    {PellumFont::kGothic, 12, false}, {PellumFont::kMincho, 18, false}, {PellumFont::kGothic, 22, false},
    {PellumFont::kGothic, 20, false}, {PellumFont::kMincho, 16, true},  {PellumFont::kGothic, 14, false},
};

std::mutex instanceMutex;
std::unique_ptr<PellumFont> instance;

} // namespace

PellumFont::PellumFont() {
    for (int i = 0; i < kFaceCount; ++i) {
        QFont font;
        font.setFamilies(QStringList{QString::fromLatin1(kFaces[i].family)});
        font.setPixelSize(kFaces[i].height);
        font.setWeight(QFont::Bold);
        font.setItalic(kFaces[i].italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setStyleStrategy(QFont::PreferAntialias);
        fonts_[i] = font;
    }
}

PellumFont* PellumFont::GetInstance() {
    std::lock_guard lock(instanceMutex);
    if (!instance) {
        // The constructor is private, so std::make_unique could not reach it; the object is
        // created here and handed straight to the owning pointer.
        instance.reset(new PellumFont());
    }
    return instance.get();
}

// Pointers and font references obtained earlier dangle after this. A later GetInstance builds a
// new object.
void PellumFont::DeleteInstance() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}
