// The collaboration screens, registered with the frame. Each loads its code when first shown.
export {};
