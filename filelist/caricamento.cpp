#include "filelist/caricamento.h"

namespace filelist {

void Caricamento::cmdCONFERMA_Click() {}
void Caricamento::Legge_Dir(const std::string&) {}

}  // namespace filelist
