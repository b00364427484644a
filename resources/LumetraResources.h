#pragma once

// The program's compiled-in content and its start-up.
namespace lumetra::resources
{
// The bytes compiled into the program under an embedded name (the tables'
// names and the five binary resource names). False when there are none.
bool lookupEmbeddedData (const char* name, const unsigned char*& data, int& size);

// How many files are compiled in.
int getNumEmbeddedFiles();

// Runs the core library's start-up steps with the compiled-in names
// (resources/EmbeddedNames.h) and data. Call once
// before anything asks for a picture by name; later calls do nothing.
void initialise();
} // namespace lumetra::resources
