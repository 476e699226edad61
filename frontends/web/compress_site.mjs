// Writes a brotli (.br) and a gzip (.gz) copy beside each named file of the site, for servers
// that send a file in the encoding the browser takes.
//   node compress_site.mjs SITE_DIR FILE...
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, ...files] = process.argv.slice(2);
for (const file of files) {
  const path = join(site, file);
  const bytes = readFileSync(path);
  writeFileSync(path + '.br', brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(path + '.gz', gzipSync(bytes, { level: 9 }));
}
