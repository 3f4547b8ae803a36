#include "AllocationTrace.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <tuple>

#include "AllocationCounter.h"

namespace orbelix
{
namespace bench
{

namespace
{
const int MaxStackDepth = 24;
const unsigned MaxRecords = 4096;

struct SRecord
{
	const char* step;
	int depth;
	void* frames[MaxStackDepth];
};

// Filled from inside malloc: fixed storage, no allocation while recording.
SRecord g_aRecords[MaxRecords];
unsigned g_iRecordCount = 0;
unsigned g_iDropped = 0;
const char* g_pStep = "";

void recordAllocation()
{
	if (g_iRecordCount >= MaxRecords)
	{
		++g_iDropped;
		return;
	}
	SRecord& record = g_aRecords[g_iRecordCount++];
	record.step = g_pStep;
	record.depth = backtrace(record.frames, MaxStackDepth);
}

//! "ns::C::f" of "ns::C::f(int) const": parameter lists make the table
//! unreadable and add nothing to the place.
std::string withoutParameters(const std::string& name)
{
	int depth = 0;
	for (std::size_t i = 0; i < name.size(); ++i)
	{
		if (name[i] == '<')
			++depth;
		else if (name[i] == '>')
			--depth;
		else if (name[i] == '(' && depth == 0 && name.compare(i, 11, "(anonymous ") != 0)
			return name.substr(0, i);
	}
	return name;
}

//! The demangled name of the function at address, empty if the symbol is
//! not exported; library is the file it lies in.
std::string functionName(void* address, std::string& library)
{
	Dl_info info;
	if (!dladdr(address, &info))
		return std::string();
	if (info.dli_fname)
	{
		library = info.dli_fname;
		library = library.substr(library.find_last_of('/') + 1);
	}
	if (!info.dli_sname)
		return std::string();
	int status = 0;
	char* demangled = abi::__cxa_demangle(info.dli_sname, 0, 0, &status);
	std::string name(status == 0 && demangled ? demangled : info.dli_sname);
	std::free(demangled);
	return withoutParameters(name);
}

bool startsWith(const std::string& text, const char* prefix)
{
	return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool isAllocatorEntry(const std::string& name)
{
	static const char* const Names[] = {
		"malloc", "calloc", "realloc", "memalign", "aligned_alloc", "posix_memalign", "operator new"
	};
	for (const char* entry : Names)
	{
		if (startsWith(name, entry))
			return true;
	}
	return false;
}

//! Functions that only pass an allocation on: containers and strings that
//! grow on behalf of their user.
bool isContainer(const std::string& name)
{
	static const char* const Prefixes[] = {
		"irr::core::irrAllocator", "irr::core::array<", "irr::core::string<", "irr::core::list<",
		"irr::core::map<", "std::", "__gnu_cxx::", "void std::", "strdup", "strndup"
	};
	for (const char* prefix : Prefixes)
	{
		if (startsWith(name, prefix))
			return true;
	}
	return false;
}

//! Step, site and program caller of one recorded allocation.
void describeRecord(const SRecord& record, std::string& site, std::string& programCaller)
{
	std::string names[MaxStackDepth];
	std::string libraries[MaxStackDepth];
	int first = 0;
	for (int f = 0; f < record.depth; ++f)
	{
		names[f] = functionName(record.frames[f], libraries[f]);
		// The hook's own frames end with the allocator entry it replaced.
		if (f < 8 && isAllocatorEntry(names[f]))
			first = f + 1;
	}

	std::string hiddenLibrary;
	for (int f = first; f < record.depth; ++f)
	{
		if (names[f].empty())
		{
			if (hiddenLibrary.empty())
				hiddenLibrary = libraries[f];
			continue;
		}
		if (isContainer(names[f]))
			continue;
		site = names[f];
		if (!hiddenLibrary.empty() && hiddenLibrary != libraries[f])
			site += " (inside " + hiddenLibrary + ")";
		break;
	}
	if (site.empty())
		site = hiddenLibrary.empty() ? "?" : "? in " + hiddenLibrary;

	for (int f = first; f < record.depth; ++f)
	{
		if (isProgramFunction(names[f]) && !startsWith(names[f], "CBenchAccess::"))
		{
			programCaller = names[f];
			break;
		}
	}
}
}

bool isProgramFunction(const std::string& name)
{
	return startsWith(name, "orbelix::shaders::") || startsWith(name, "orbelix::scenenodes::")
			|| startsWith(name, "COrbelixShaderTest::") || startsWith(name, "CDummySceneNodeFactory::")
			|| startsWith(name, "paceFrame") || startsWith(name, "findGuiElement")
			|| startsWith(name, "CBenchAccess::");
}

void startAllocationTrace()
{
	// The first backtrace loads the unwinder, which allocates: do it now.
	void* frames[4];
	backtrace(frames, 4);
	g_iRecordCount = 0;
	g_iDropped = 0;
	g_pStep = "";
	setThreadAllocationObserver(recordAllocation);
}

void stopAllocationTrace()
{
	setThreadAllocationObserver(0);
}

void setAllocationTraceStep(const char* step)
{
	g_pStep = step;
}

unsigned getDroppedAllocationRecords()
{
	return g_iDropped;
}

std::vector<SAllocationSite> summarizeAllocationTrace()
{
	typedef std::tuple<std::string, std::string, std::string> Key;
	std::map<Key, unsigned> counts;
	for (unsigned i = 0; i < g_iRecordCount; ++i)
	{
		const SRecord& record = g_aRecords[i];
		std::string site;
		std::string programCaller;
		describeRecord(record, site, programCaller);
		++counts[Key(record.step, site, programCaller)];
	}

	std::vector<SAllocationSite> sites;
	for (const auto& entry : counts)
	{
		SAllocationSite site;
		site.step = std::get<0>(entry.first);
		site.site = std::get<1>(entry.first);
		site.programCaller = std::get<2>(entry.first);
		site.count = entry.second;
		sites.push_back(site);
	}
	std::stable_sort(sites.begin(), sites.end(),
			[](const SAllocationSite& a, const SAllocationSite& b) { return a.count > b.count; });
	return sites;
}

} // end namespace bench
} // end namespace orbelix
