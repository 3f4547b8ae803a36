// orbelix_shader_check: checks GLSL programs for the bench in a process of
// its own, so a compile that takes seconds (a file with thousands of
// errors) never holds the bench's window, and the bench can end it at
// once. Standard input brings requests, standard output takes the answers:
//   request: "<vertex bytes> <fragment bytes>\n", then both texts
//   answer:  "<EGlslCheck value> <log bytes>\n", then the log, a line each
// It reads no files and ends when its input does.
#include <cstdio>
#include <string>
#include <vector>

#include "CGlslCheckContext.h"
#include "GlslProgramCheck.h"

namespace
{
bool readText(std::FILE* in, size_t size, std::string& text)
{
	text.resize(size);
	return size == 0 || std::fread(&text[0], 1, size, in) == size;
}
}

int main()
{
	orbelix::engine::CGlslCheckContext context;
	if (!context.open())
	{
		std::fprintf(stderr, "orbelix_shader_check: no OpenGL context on the display\n");
		return 1;
	}
	unsigned long long vertexSize = 0;
	unsigned long long pixelSize = 0;
	while (std::fscanf(stdin, "%llu %llu", &vertexSize, &pixelSize) == 2 && std::fgetc(stdin) == '\n')
	{
		std::string vertex, pixel;
		if (!readText(stdin, vertexSize, vertex) || !readText(stdin, pixelSize, pixel))
			return 1;
		std::vector<std::string> lines;
		const orbelix::engine::EGlslCheck result = orbelix::engine::checkGlslProgram(vertex.c_str(), pixel.c_str(), lines);
		std::string log;
		for (const std::string& line : lines)
			log += line + "\n";
		std::fprintf(stdout, "%d %zu\n", (int)result, log.size());
		if (!log.empty())
			std::fwrite(log.data(), 1, log.size(), stdout);
		if (std::fflush(stdout) != 0)
			return 1;
	}
	return 0;
}
