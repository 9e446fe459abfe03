// The game's process-wide constants object; here the version holder that the key tables read.
#pragma once

#include "game/version/VersionPellum.h"

// One instance per process, made at the first GetInstance and kept to the end of the run.
// Any thread may call GetInstance and read or lower the version.
class PellumConst final {
public:
    // The process-wide object, created on the first call (effective version 203).
    static PellumConst* GetInstance();

    PellumConst(const PellumConst&) = delete;
    PellumConst& operator=(const PellumConst&) = delete;

    // The version in effect: what the key tables are filled for.
    int EffectiveVersion() const { return version_.GetVersion(); }
    VersionPellum& GetVersion() { return version_; }
    const VersionPellum& GetVersion() const { return version_; }

private:
    PellumConst() = default;

    VersionPellum version_;
};
