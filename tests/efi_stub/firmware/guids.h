// Written out anew, so that a wrong digit in the stub finds nothing here.
#pragma once

namespace guid {

// Protocols.
constexpr char CONSOLE_OUT_DEVICE[] = "d3b36f2c-d551-11d4-9a46-0090273fc14d";
// Services look these up as text made by guid_text(), so the spelling must match its form exactly.
// Without a pretend_path_parser nothing is registered under this one, and LocateProtocol answers
// EFI_NOT_FOUND.
constexpr char DEVICE_PATH_FROM_TEXT[] = "05c99a21-c70f-4ad2-8a5f-35df3343f51e";
// Each pretend_volume puts itself on its handle under this key, so a second volume on the same
// handle would replace the first.
constexpr char FILE_SYSTEM[] = "964e5b22-6459-11d2-8e39-00a0c969723b";
constexpr char GRAPHICS_OUTPUT[] = "9042a9de-23dc-4a38-96fb-7aded080516a";
// The RAM disk's loader is told apart by its path, which carries INITRD, and not by this key
// alone.
constexpr char LOAD_FILE2[] = "4006c0c1-fcb3-403e-996d-4a6c8724e06d";
// On `image_handle` from the start, without a test adding it.
constexpr char LOADED_IMAGE[] = "5b1b31a1-9562-11d2-8e3f-00a0c969723b";
constexpr char MEMORY_ATTRIBUTE[] = "f4560cf6-40ec-4b4a-a192-bf1d57d0b189";
constexpr char PCI_IO[] = "4cf5b200-68b8-4ca5-9eec-b23e3f50029a";
constexpr char RNG[] = "3152bca5-eade-433d-862e-c01cdc291f44";
constexpr char TCG2[] = "607f766c-7455-42be-930b-e4d76db2720f";

// The firmware's tables.
constexpr char DEVICE_TREE[] = "b1b621d5-f19c-41a5-830b-d9152c69aae0";
constexpr char FINAL_EVENTS[] = "1e2ed096-30e2-4254-bd89-863bbef82325";
constexpr char RUNTIME_PROPERTIES[] = "eb66918a-7eef-402a-842e-931d21c38ae9";

// The stub's tables.
constexpr char CPU_STATE[] = "ef79e4aa-3c3d-4989-b902-07a943e550d2";
constexpr char EVENT_LOG[] = "b7799cb0-eca2-4943-9667-1fae07b747fa";
// Also the data of the loader's path node, where it stands as bytes from guid_bytes() and not as
// text.
constexpr char INITRD[] = "5568e427-68fc-4f3d-ac74-ca555231cc68";
constexpr char MEMORY_MAP[] = "87e938e2-04c0-4aea-a913-c965713e055c";
constexpr char MEMRESERVE[] = "888eb0c6-8ede-4ff5-a8f0-9aee5cb977c2";
constexpr char RANDOM_SEED[] = "1ce1e5bc-7ceb-42f2-81e5-8aadf180f57b";
constexpr char SCREEN[] = "e03fc20a-85dc-406e-b90e-4ab502371d95";

// Others.
constexpr char FILE_INFO[] = "09576e92-6d3f-11d2-8e39-00a0c969723b";
constexpr char GLOBAL_VARIABLE[] = "8be4df61-93ca-11d2-aa0d-00e098032b8c";
constexpr char RAW_ALGORITHM[] = "e43176d7-b6e8-4827-b784-7ffdc4b68561";
constexpr char SHIM_VENDOR[] = "605dab50-e046-4300-abb6-3dd810dd8b23";

}  // namespace guid
