// The browser tests in every engine: run.mjs once for each, in a process of its own, all at
// once (much of a run waits on the page); each line of a run names its engine, and a closing
// line counts them all.
//   SUMTRAIL_SITE=build-web/site SUMTRAIL_SHOTS=build-web/test-shots node tests/web/each_engine.mjs [ENGINE...]
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { kEngines } from './harness.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const shots = process.env.SUMTRAIL_SHOTS || 'build-web/test-shots';
const engines = process.argv.length > 2 ? process.argv.slice(2) : kEngines;

// Runs the suite in `engine`; resolves to its counts, read from its closing line.
function runIn(engine) {
  return new Promise((done) => {
    const child = spawn(process.execPath, [join(here, 'run.mjs')], {
      env: { ...process.env, SUMTRAIL_ENGINE: engine, SUMTRAIL_SHOTS: join(shots, engine) },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let closing = null;
    child.stdout.setEncoding('utf8');
    let pending = '';
    child.stdout.on('data', (text) => {
      const lines = (pending + text).split('\n');
      pending = lines.pop();
      for (const line of lines) {
        const counts = /^(\d+) passed, (\d+) failed(?:, (\d+) skipped)?$/.exec(line);
        if (counts) closing = counts.slice(1).map((n) => Number(n || 0));
        else console.log(line);
      }
    });
    child.on('close', (code) => {
      const [passed, failed, skipped] = closing ?? [0, 1, 0];  // a run that never closed failed
      console.log(`${engine}: ${passed} passed, ${failed} failed, ${skipped} skipped${code && !failed ? ` (exit ${code})` : ''}`);
      done({ passed, failed: failed || (code ? 1 : 0), skipped });
    });
  });
}

const total = { passed: 0, failed: 0, skipped: 0 };
for (const counts of await Promise.all(engines.map(runIn)))
  for (const key of Object.keys(total)) total[key] += counts[key];
console.log(`${total.passed} passed, ${total.failed} failed, ${total.skipped} skipped`);
process.exit(total.failed ? 1 : 0);
