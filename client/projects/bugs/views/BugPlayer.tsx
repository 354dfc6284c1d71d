// The recording with its time line: markers at the steps, errors and failed calls, seeking by click
// and by the arrow keys, play and pause, and the speed.
import { useEffect, useRef, useState } from 'react';
import type { BugReport } from '../model/report.ts';
import { clock, markers } from '../model/words.ts';

export const SPEEDS = [0.5, 1, 1.5, 2] as const;
const ARROW_STEP = 5;

export interface PlayerHandle {
  /** Seeks to a time from the recording's start. */
  seek(seconds: number): void;
}

export function BugPlayer({
  report,
  url,
  offset,
  onReady,
}: {
  report: BugReport;
  url: string | null;
  offset: number;
  onReady: (handle: PlayerHandle) => void;
}) {
  const video = useRef<HTMLVideoElement | null>(null);
  const [playing, setPlaying] = useState(false);
  const [now, setNow] = useState(0);
  const [speed, setSpeed] = useState<number>(1);
  const [measured, setMeasured] = useState<number | null>(null);
  const length = report.recording_seconds ?? measured ?? 0;

  const seek = (seconds: number) => {
    const v = video.current;
    const to = Math.max(0, Math.min(length || Infinity, seconds));
    if (v) v.currentTime = to;
    setNow(to);
  };
  const seekRef = useRef(seek);
  seekRef.current = seek;
  useEffect(() => {
    onReady({ seek: (s) => seekRef.current(s) });
  }, [onReady]);

  useEffect(() => {
    if (video.current) video.current.playbackRate = speed;
  }, [speed]);

  if (!url) {
    return (
      <div className="bug-player empty" role="status">
        {report.has_recording ? 'Loading the recording' : 'This report was sent without a recording.'}
      </div>
    );
  }
  const marks = markers(report, offset, length);
  const share = (t: number) => (length > 0 ? `${Math.max(0, Math.min(100, (t / length) * 100))}%` : '0%');

  return (
    <div className="bug-player">
      <video
        ref={video}
        className="bug-video"
        src={url}
        playsInline
        preload="auto"
        aria-label="Recording"
        onTimeUpdate={(e) => setNow(e.currentTarget.currentTime)}
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onEnded={() => setPlaying(false)}
        onLoadedMetadata={(e) => {
          const d = e.currentTarget.duration;
          if (Number.isFinite(d)) setMeasured(d);
          e.currentTarget.playbackRate = speed;
        }}
      />
      <div className="bug-controls">
        <button
          type="button"
          className="btn sm"
          onClick={() => {
            const v = video.current;
            if (!v) return;
            if (v.paused) void v.play().catch(() => setPlaying(false));
            else v.pause();
          }}
        >
          {playing ? 'Pause' : 'Play'}
        </button>
        <span className="bug-now" aria-label="Position">
          {clock(now)} / {clock(length)}
        </span>
        <div
          className="bug-timeline"
          role="slider"
          tabIndex={0}
          aria-label="Time line"
          aria-valuemin={0}
          aria-valuemax={Math.round(length)}
          aria-valuenow={Math.round(now)}
          aria-valuetext={clock(now)}
          onClick={(e) => {
            const box = e.currentTarget.getBoundingClientRect();
            seek(((e.clientX - box.left) / box.width) * length);
          }}
          onKeyDown={(e) => {
            if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
              e.preventDefault();
              seek(now + (e.key === 'ArrowRight' ? ARROW_STEP : -ARROW_STEP));
            }
          }}
        >
          <div className="bug-track" />
          <div className="bug-played" style={{ width: share(now) }} />
          {marks.map((m, i) => (
            <span key={i} className={m.bad ? 'bug-mark bad' : 'bug-mark'} style={{ left: share(m.at) }} title={`${clock(m.at)} ${m.label}`} />
          ))}
          <span className="bug-head" style={{ left: share(now) }} />
        </div>
        <label className="bug-speed">
          Speed{' '}
          <select className="inp sm" value={speed} onChange={(e) => setSpeed(Number(e.target.value))}>
            {SPEEDS.map((s) => (
              <option key={s} value={s}>
                {s}x
              </option>
            ))}
          </select>
        </label>
      </div>
    </div>
  );
}
