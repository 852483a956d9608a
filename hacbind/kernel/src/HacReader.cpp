#include "HacReader.h"

struct HacReader::Impl {};

HacReader::HacReader(HacObjectMgr& objects) : m_impl(std::make_unique<Impl>()), m_objects(objects) {}
HacReader::~HacReader() = default;
bool HacReader::Open(const std::string&) { return false; }
void HacReader::Close() {}
std::uint32_t HacReader::GetCurrentFileIndex() const { return 0; }
void HacReader::ReadConfig() {}
std::uint64_t HacReader::ReadChunk(const ReaderParameter&) { return 0; }
bool HacReader::GoTo(const GoToTarget&) { return false; }
