// Makes the word producer for the setting Word: a network producer for a web address, else a file producer.
#pragma once

#include "common/wordstore/WordProducer.h"

#include <memory>
#include <string>

class HTTP;

// Every producer it makes carries its draw filter. The path is not set: the caller sets it, then
// loads.
class WordProducerFactory {
public:
    // The game's factory: network producers on the settings' HTTP client
    // (PellumConfig::GetInstance), and a filter that leaves out readings no input method can type
    // (TypableReadings, built here once).
    WordProducerFactory();
    // Network producers on `http` (not owned; it must outlive them); `filter` may be empty.
    WordProducerFactory(HTTP* http, WordProducer::DrawFilter filter);
    WordProducerFactory(const WordProducerFactory&) = delete;
    WordProducerFactory& operator=(const WordProducerFactory&) = delete;
    virtual ~WordProducerFactory() = default;

    // A WordProducerNetwork when the first four characters of `path` are exactly "http" (lower
    // case), otherwise a WordProducerFile.
    virtual std::unique_ptr<WordProducer> Create(const std::u16string& path);

private:
    HTTP* http_;
    WordProducer::DrawFilter filter_;
};
