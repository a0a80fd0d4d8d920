#include "app/catalog_pages.h"

#include "design/frame.h"

const char CatalogFileChoices[] =
    "All Supported Types,*.*,.pes;.pec;.pel;.pcs;.pcd;.pcq;.hus;.dst;.exp;.sew;.csd;.xxx;.art;.bmp;.txt,"
    ".pes;.pec;.pel,.pcs;.pcd;.pcq,.pes,.pec,.pel,.pcs,.pcd,.pcq,.hus,.dst,.exp,.sew,.csd,.xxx,.art,.asd,"
    ".bmp,.txt";

int32_t NumberCatalogFiles(const CatalogTreeCalls& tree, int32_t cellsPerPage, int32_t follow,
                           int32_t* pageCount) {
    if (cellsPerPage < 1) cellsPerPage = 1;
    void* followed = nullptr;
    if (follow >= 0 && tree.gotoFileNumber(follow + 1)) followed = tree.getCursor();

    if (!tree.firstFile(nullptr)) return -1;
    int32_t page = 0, position = 1;
    int newFolder = 1;
    do {
        if (newFolder || position > cellsPerPage) {
            ++page;
            position = 1;
        }
        tree.setFileNumber((page - 1) * cellsPerPage + position);
        ++position;
        newFolder = 0;
    } while (tree.nextFile(nullptr, &newFolder));
    *pageCount = page;

    if (followed == nullptr) return -1;
    tree.setCursor(followed);
    return tree.getFileNumber() - 1;
}

const char* FailedCellMessage(int32_t result, bool present, int64_t size, bool actualSize) {
    if (!present) return actualSize ? ResultMessage(ResultFileNotFound) : nullptr;
    if (size == 0) return "Empty\nFile";
    if (result == ResultFileNotFound) return "Cannot\nOpen\nFile";
    if (result == ResultOk) result = ResultCorruptedFile; // a reader that failed without saying why
    return ResultMessage(result);
}
