// The release version both deliverables carry, and the lowest services library version the
// program accepts ("BVERSION" 117). Read by C++ and, through version_block.rc, by both .rc files.
#pragma once

#define WREN_VERSION_MAJOR 3
#define WREN_VERSION_MINOR 15
#define WREN_VERSION_BUILD_HIGH 0
#define WREN_VERSION_BUILD_LOW 11

#define WREN_VERSION_TEXT "3.15.0.11"
#define WREN_PRODUCT_NAME "Wren-Catalog"
#define WREN_COMPANY_NAME "Wren Tools"
#define WREN_COPYRIGHT "Copyright (C) 2026 Wren Tools"
