// Eight invisible edges along the frame; a press on one is handed to the system by the gestures.
import { EDGE_CLASSES } from './gestures.ts';

export function ResizeHandles() {
  return (
    <>
      {Object.values(EDGE_CLASSES).map((cls) => (
        <div key={cls} className={`rz ${cls}`} aria-hidden />
      ))}
    </>
  );
}
