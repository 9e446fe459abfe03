// Makes the word producer for the setting Word.
#include "game/core/WordProducerFactory.h"

#include "common/wordstore/WordProducerFile.h"
#include "game/core/PellumConfig.h"
#include "game/core/TypableReadings.h"
#include "game/core/WordProducerNetwork.h"

// Picks the producer type from the start of the path and gives the producer the factory's draw
// filter.
WordProducerFactory::WordProducerFactory() : http_(PellumConfig::GetInstance()->GetHTTP()) {
    auto readings = std::make_shared<const TypableReadings>();
    // The lambda holds a shared pointer, so copies of the filter share one set of dictionaries and
    // keep it alive.
    filter_ = [readings](const Word& word) { return readings->CanType(word.GetHira()); };
}

WordProducerFactory::WordProducerFactory(HTTP* http, WordProducer::DrawFilter filter)
    : http_(http), filter_(std::move(filter)) {}

std::unique_ptr<WordProducer> WordProducerFactory::Create(const std::u16string& path) {
    std::unique_ptr<WordProducer> producer;
    // A path shorter than four characters, even an empty one, compares as different and gets a
    // file producer; "https" also matches.
    if (path.compare(0, 4, u"http") == 0) {
        producer = std::make_unique<WordProducerNetwork>(http_);
    } else {
        producer = std::make_unique<WordProducerFile>();
    }
    producer->SetDrawFilter(filter_);
    return producer;
}
